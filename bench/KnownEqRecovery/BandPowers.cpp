/*
 * Measures the long-term power of audio in 1/3-octave bands with FFTW, and compares two such
 * measurements in decibels. Windowed segments of each channel are added into one shared array of
 * bin powers, which is averaged over the segments while being summed into bands. The comparison
 * expects both vectors in the same band order and of equal size.
 */
#include "BandPowers.h"

#include "ThirdOctaveBands.h"

#include <fftw3.h>

#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>

namespace KnownEqRecovery
{
namespace
{
constexpr int welchLength = 65536;
} // namespace

std::vector<double> bandPowers (const Audio& audio)
{
    // This guarantees at least one pass of the segment loop, so the later division by segments is
    // never by zero.
    if (audio.frames() < (size_t) welchLength)
        throw std::runtime_error ("audio shorter than one analysis window of " + std::to_string (welchLength) + " samples");

    std::vector<double> window (welchLength);

    // Dividing by the full length, not one less, makes windows half a length apart add up to
    // exactly 1.
    for (int n = 0; n < welchLength; ++n)
        window[(size_t) n] = 0.5 - 0.5 * std::cos (2.0 * M_PI * n / welchLength);

    const int bins = welchLength / 2 + 1;
    auto* segment = fftw_alloc_real (welchLength);
    auto* spectrum = fftw_alloc_complex ((size_t) bins);
    auto plan = fftw_plan_dft_r2c_1d (welchLength, segment, spectrum, FFTW_ESTIMATE);
    std::vector<double> power ((size_t) bins, 0.0);
    const size_t hop = welchLength / 2;
    size_t segments = 0;

    // Only full windows count: 100000 frames give starts at 0 and 32768, and the last 1696 frames
    // are left out.
    for (size_t start = 0; start + welchLength <= audio.frames(); start += hop, ++segments)
    {
        for (int channel = 0; channel < audio.channels; ++channel)
        {
            for (int n = 0; n < welchLength; ++n)
                segment[n] = window[(size_t) n] * audio.samples[(start + (size_t) n) * (size_t) audio.channels + (size_t) channel];

            // The plan is tied to these two buffers, so segment has to be refilled before each
            // run.
            fftw_execute (plan);

            for (int k = 0; k < bins; ++k)
                power[(size_t) k] += spectrum[k][0] * spectrum[k][0] + spectrum[k][1] * spectrum[k][1];
        }
    }

    fftw_destroy_plan (plan);
    fftw_free (spectrum);
    fftw_free (segment);

    std::vector<double> bands (bandCount, 0.0);
    const double binWidth = audio.sampleRate / welchLength;

    for (int band = lowestBand; band <= highestBand; ++band)
    {
        const double low = bandCentre (band) * std::pow (2.0, -1.0 / 6.0);
        const double high = bandCentre (band) * std::pow (2.0, 1.0 / 6.0);

        // The lower edge is included and the upper one is not. At 48 kHz a centre of 1000 Hz spans
        // about 890.9 to 1122.5 Hz, which takes bins 1217 to 1532.
        for (int k = (int) std::ceil (low / binWidth); k < bins && k * binWidth < high; ++k)
            bands[(size_t) (band - lowestBand)] += power[(size_t) k] / (double) segments;
    }

    return bands;
}

std::vector<double> levelFreeResiduals (const std::vector<double>& matched, const std::vector<double>& target)
{
    std::vector<double> residuals (matched.size());

    for (size_t band = 0; band < matched.size(); ++band)
        residuals[band] = 10.0 * std::log10 (matched[band] / target[band]);

    // Residuals of 3, 5 and 4 dB have a mean of 4 and become -1, 1 and 0.
    const double mean = std::accumulate (residuals.begin(), residuals.end(), 0.0) / (double) residuals.size();

    for (auto& residual : residuals)
        residual -= mean;

    return residuals;
}
} // namespace KnownEqRecovery
