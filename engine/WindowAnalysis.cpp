/*
 * Turns a window of samples into a scaled magnitude spectrum, then adds such spectra to a running
 * sum in a FrequencyResponse. The sum and its blocksProcessed count move together, so dividing one
 * by the other gives the mean.
 */
#include "engine/WindowAnalysis.h"

#include "engine/AnalysisWindow.h"
#include "engine/FftCache.h"
#include "engine/Regrid.h"
#include "engine/TransformSize.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Quillmatch
{
namespace
{
constexpr float spectrumScale = 0.0001220703125f;
constexpr float silenceDb = -90.0f;
constexpr float gateFloorDb = -70.0f;
constexpr float gateReachDb = 20.0f;
} // namespace

const std::vector<float>& WindowSpectrum::of (float* window, int size)
{
    const auto& weights = analysisWindow (size);

    if (transform.size() < 2 * static_cast<size_t> (size) + 2)
        transform.resize (2 * static_cast<size_t> (size) + 2);

    auto* transformed = transform.data();

    for (size_t i = 0; i < static_cast<size_t> (size); ++i)
    {
        window[i] *= weights[i];
        transformed[i] = window[i];
    }

    // The input is real, so one real transform gives bins up to the Nyquist
    // bin and the magnitudes above mirror them.
    FftCache::forOrder (orderOfSize (size)).performRealOnlyForwardTransform (transformed, true);

    spectrum.resize (static_cast<size_t> (size));
    const auto half = size / 2;
    // At 32768 samples the factor is spectrumScale times sqrt(0.5), about 0.707 of the 16384 one.
    const auto scale = size == fftSize ? spectrumScale : spectrumScale * std::sqrt (static_cast<float> (fftSize) / static_cast<float> (size));

    for (int k = 0; k <= half; ++k)
    {
        const auto re = transformed[2 * k];
        const auto im = transformed[2 * k + 1];
        const auto magnitude = std::sqrt (re * re + im * im) * scale;
        spectrum[static_cast<size_t> (k)] = magnitude;

        // Bin 0 has no mirror (its index would be size, past the end), and the Nyquist bin is its
        // own.
        if (k > 0 && k < half)
            spectrum[static_cast<size_t> (size - k)] = magnitude;
    }

    return spectrum;
}

void accumulateWindow (FrequencyResponse& response, float& gateDb, const std::vector<float>& spectrum, float level, int hostRate, int windowLimit)
{
    // Written as a negation so that a NaN level is turned away too.
    if (! (level > silenceDb && level >= gateDb - gateReachDb))
        return;

    const auto size = static_cast<int> (spectrum.size());

    if (response.isCurve || response.blocksProcessed == 0)
        response.clear (size);

    if (response.blocksProcessed > 0 && (response.rateAt (hostRate) != hostRate || response.size() != size))
    {
        auto converted = std::make_unique<FrequencyResponse>();
        response = onGrid (response, hostRate, size, *converted);
    }

    response.sampleRate = hostRate;

    if (windowLimit > 0 && response.blocksProcessed >= windowLimit)
    {
        // The sum shrinks with its count, leaving the mean unchanged: at a limit of 10 with 40
        // windows held, it keeps 9/40 and counts 9, and the new window makes 10. A limit of 1
        // keeps nothing of the old sum.
        const auto keep = static_cast<float> (windowLimit - 1) / static_cast<float> (response.blocksProcessed);

        for (auto& magnitude : response.magnitudes)
            magnitude *= keep;

        response.blocksProcessed = windowLimit - 1;
    }

    for (size_t k = 0; k < spectrum.size(); ++k)
        response.magnitudes[k] += spectrum[k];

    // From a gate of -40, a level of -30 gives -38 but a level of -50 only -40.1. The floor of -70
    // keeps the entry threshold from sinking below -90.
    gateDb = level > gateDb ? 0.8f * gateDb + 0.2f * level : 0.99f * gateDb + 0.01f * level;
    gateDb = std::max (gateDb, gateFloorDb);
    ++response.blocksProcessed;
}

} // namespace Quillmatch
