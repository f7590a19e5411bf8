#include "engine/Regrid.h"

#include "engine/TransformSize.h"

namespace Quillmatch
{

std::vector<float> regrid (const float* spectrum, int count, float ratio)
{
    constexpr auto nyquistBin = static_cast<float> (fftHalf);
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
        else if (x <= nyquistBin)
        {
            const auto i0 = static_cast<int> (x);
            const auto i1 = static_cast<int> (x + 1.0f);
            const auto frac = x - static_cast<float> (i0);
            regridded[static_cast<size_t> (k)] = (1.0f - frac) * spectrum[i0] + frac * spectrum[i1];
        }
        else
        {
            regridded[static_cast<size_t> (k)] = static_cast<float> (static_cast<double> (regridded[static_cast<size_t> (k - 1)]) * 0.9998);
        }
    }

    return regridded;
}

const FrequencyResponse& onGridOf (const FrequencyResponse& response, int rate, FrequencyResponse& scratch)
{
    if (response.sampleRate == 0 || response.sampleRate == rate || rate <= 0)
        return response;

    constexpr int size = FrequencyResponse::size;
    constexpr int half = size / 2;
    const auto bins = regrid (response.magnitudes.data(), half + 1, static_cast<float> (rate) / static_cast<float> (response.sampleRate));

    for (int k = 0; k <= half; ++k)
        scratch.magnitudes[static_cast<size_t> (k)] = scratch.magnitudes[static_cast<size_t> ((size - k) % size)] = bins[static_cast<size_t> (k)];

    scratch.blocksProcessed = response.blocksProcessed;
    scratch.sampleRate = rate;
    return scratch;
}

} // namespace Quillmatch
