#include "engine/Regrid.h"

#include "engine/TransformSize.h"

#include <cmath>

namespace Quillmatch
{

std::vector<float> regrid (const float* spectrum, int nyquistBin, int count, float ratio, double decay)
{
    const auto lastBin = static_cast<float> (nyquistBin);
    std::vector<float> regridded (static_cast<size_t> (count));

    for (int k = 0; k < count; ++k)
    {
        const auto x = static_cast<float> (k) * ratio;

        // Bin 0 always reads bin 0, whatever the ratio (even one that is not
        // finite), so the decay below always has a value to start from.
        if (k == 0 || ! (x >= 0.0f))
        {
            regridded[static_cast<size_t> (k)] = spectrum[0];
        }
        else if (x <= lastBin)
        {
            const auto i0 = static_cast<int> (x);
            const auto i1 = std::min (static_cast<int> (x + 1.0f), nyquistBin);
            const auto frac = x - static_cast<float> (i0);
            regridded[static_cast<size_t> (k)] = (1.0f - frac) * spectrum[i0] + frac * spectrum[i1];
        }
        else
        {
            regridded[static_cast<size_t> (k)] = static_cast<float> (static_cast<double> (regridded[static_cast<size_t> (k - 1)]) * decay);
        }
    }

    return regridded;
}

double decayPerBin (int size)
{
    return size == fftSize ? 0.9998 : std::pow (0.9998, static_cast<double> (fftSize) / static_cast<double> (size));
}

namespace
{
void averageSpans (const float* spectrum, int nyquistBin, std::vector<float>& bins, double ratio)
{
    const auto last = static_cast<double> (nyquistBin);

    for (size_t k = 1; k < bins.size(); ++k)
    {
        const auto centre = static_cast<double> (k) * ratio;
        const auto from = static_cast<int> (std::ceil (centre - 0.5 * ratio));
        const auto to = static_cast<int> (std::floor (centre + 0.5 * ratio));

        if (static_cast<double> (to) > last)
            break;

        double sum = 0.0;

        for (int i = from; i <= to; ++i)
            sum += static_cast<double> (spectrum[i]);

        bins[k] = static_cast<float> (sum / static_cast<double> (to - from + 1));
    }
}
} // namespace

const FrequencyResponse& onGrid (const FrequencyResponse& response, int rate, int size, FrequencyResponse& scratch)
{
    const auto fromRate = response.rateAt (rate);

    if (rate <= 0 || (fromRate == rate && response.size() == size))
        return response;

    const auto fromSize = response.size();
    const auto half = size / 2;

    // Bins are compared by their frequencies: the ratio of the grids'
    // spacings, which for grids of one size is the ratio of the rates.
    const auto ratio = fromSize == size ? static_cast<double> (rate) / static_cast<double> (fromRate)
                                        : static_cast<double> (rate) * static_cast<double> (fromSize) / (static_cast<double> (fromRate) * static_cast<double> (size));
    // The side's Nyquist bin is not read: a spectrum file does not hold it,
    // so a side loaded from one and the side it was saved from stand alike
    // on every grid. Its data ends at the bin below.
    const auto lastBin = fromSize / 2 - 1;
    auto bins = regrid (response.magnitudes.data(), lastBin, half + 1, static_cast<float> (ratio), decayPerBin (size));

    // A coarser grid's bin spans several of the finer one's: it takes their
    // average, as its own analysis would have gathered them, rather than the
    // one it falls on.
    if (ratio > 1.0)
        averageSpans (response.magnitudes.data(), lastBin, bins, ratio);

    // A bin at a higher rate spans more hertz and so holds more of the same
    // sound: its power grows with the rate, its magnitude with the rate's
    // square root. Comparing power per hertz keeps the level of the same
    // music whatever rate it was analysed at.
    const auto level = static_cast<float> (std::sqrt (static_cast<double> (rate) / static_cast<double> (fromRate)));

    scratch.magnitudes.resize (static_cast<size_t> (size));

    for (int k = 0; k <= half; ++k)
        scratch.magnitudes[static_cast<size_t> (k)] = scratch.magnitudes[static_cast<size_t> ((size - k) % size)] = bins[static_cast<size_t> (k)] * level;

    scratch.blocksProcessed = response.blocksProcessed;
    scratch.sampleRate = rate;
    scratch.isCurve = response.isCurve;
    return scratch;
}

const FrequencyResponse& onGridOf (const FrequencyResponse& response, int rate, FrequencyResponse& scratch)
{
    return onGrid (response, rate, analysisSizeAt (rate), scratch);
}

} // namespace Quillmatch
