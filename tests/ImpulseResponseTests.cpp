/*
 * Checks how a correction curve becomes an impulse response: its magnitude, phase, length, fade,
 * peak and behaviour on bad input. Each engine runs without a worker thread, so nothing changes
 * between a call and the assertions after it. A test fills the target and source sides, has the
 * ratio derived from them, then calls ComputeIr directly or recompute, which also stores the live
 * and exported responses and publishes a convolver pair. ComputeIr also writes irPeak, so the
 * order of calls matters wherever the peak is checked. The last test exercises regrid alone,
 * without an engine.
 */
#include "EngineFixture.h"

#include "engine/Regrid.h"
#include "engine/Transforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

using namespace Quillmatch;

namespace
{
constexpr int size = SpectrumController::fftSize;
constexpr int half = size / 2;

// A smooth correction: +6 dB bell around 1 kHz, -4 dB shelf-like dip from
// 6 kHz, on a 48 kHz grid.
float shapedCurve (int k)
{
    // Bin k lies at k x 2.93 Hz, so bin 341 is about 999 Hz. The 16384 is written out here, so
    // this grid matches the engine's only while fftSize has that value.
    const auto hz = static_cast<float> (k) * 48000.0f / 16384.0f;
    // The floor of 1 Hz keeps the logarithm finite at bin 0, which lands about ten octaves below
    // the bell, where its gain is practically 0 dB.
    const auto octavesFrom1k = std::log2 (std::max (hz, 1.0f) / 1000.0f);
    const auto bellDb = 6.0f * std::exp (-octavesFrom1k * octavesFrom1k * 2.0f);
    // A logistic step: -2 dB at 6 kHz, about -2.9 dB at 6.8 kHz, approaching -4 dB above.
    const auto shelfDb = -4.0f / (1.0f + std::exp (-(hz - 6000.0f) / 800.0f));
    return std::pow (10.0f, (bellDb + shelfDb) / 20.0f);
}

// Engine whose curve is given directly through a target against a flat source.
template <typename Curve>
std::unique_ptr<SpectrumController> engineWithCurve (Curve&& curve, std::initializer_list<std::pair<int, float>> parameters = {})
{
    auto engine = makeManualEngine();
    applyParameters (*engine, parameters);
    // Both sides count one window and the source is 1 in every bin, so target over source is the
    // curve itself.
    fillResponse (engine->targetResponse, 1, curve);
    fillResponse (engine->sourceResponse, 1, [] (int)
                  { return 1.0f; });
    // ComputeIr works from this ratio, so it has to be derived again after any change to a side.
    engine->ComputeDeltaResponse();
    return engine;
}

std::vector<float> magnitudeResponse (const std::vector<float>& impulse)
{
    // Zero-padding to the engine's FFT size puts the result on the curve's own bins when the rates
    // agree. The impulse must not be longer than size, or the copy would run past the end.
    std::vector<std::complex<float>> padded (size);
    std::copy (impulse.begin(), impulse.end(), padded.begin());
    return Quillmatch::toMagnitude (Quillmatch::fft (padded));
}
} // namespace

TEST (ImpulseResponse, AFlatCurveIsANearUnitImpulseWithAGentleHighPass)
{
    auto engine = engineWithCurve ([] (int)
                                   { return 1.0f; });
    const auto h = engine->ComputeIr (8192, 48000);

    ASSERT_EQ (h.size(), 8192u);
    // The samples sum to the gain at DC, so a dip there shows as a first sample just under 1
    // followed by small negative ones.
    EXPECT_NEAR (h[0], 0.9995f, 2e-4f);
    for (int n = 1; n < 20; ++n)
    {
        EXPECT_LT (h[n], 0.0f) << n;
        EXPECT_GT (h[n], -0.003f) << n;
    }
    EXPECT_NEAR (engine->irPeak.load(), h[0], 1e-7f);
}

TEST (ImpulseResponse, KeepsTheLengthAndFadesTheLastTenth)
{
    struct Case
    {
        int length;
        int fadeStart;
        float fadeLength;
    };

    // The fade starts at nine tenths of the length, rounded down, and covers the rest: 1024 x 0.9
    // = 921.6 gives 921, leaving 103 samples.
    const Case table[] = { { 1024, 921, 103.0f }, { 2048, 1843, 205.0f }, { 4096, 3686, 410.0f }, { 8192, 7372, 820.0f } };

    // A long, slowly decaying response so the fade region carries signal.
    auto engine = engineWithCurve ([] (int k)
                                   { return 1.0f + 3.0f * std::exp (-std::pow ((static_cast<float> (k) - 40.0f) / 3.0f, 2.0f)); });
    // This response's own last tenth starts at sample 14745, past the longest case, so it serves
    // as the unfaded reference.
    const auto full = engine->ComputeIr (16384, 48000);

    for (const auto& c : table)
    {
        SCOPED_TRACE (c.length);
        const auto h = engine->ComputeIr (c.length, 48000);
        ASSERT_EQ (static_cast<int> (h.size()), c.length);

        for (int n = 0; n <= c.fadeStart; ++n)
            ASSERT_EQ (h[n], full[n]) << "sample " << n;

        for (int n = c.fadeStart + 1; n < c.length; ++n)
        {
            // A quarter cosine, from 1 at the fade's start towards 0. For 1024 samples the last
            // factor is cos (102/103 x pi/2), about 0.015, hence the 0.02 bound below.
            const auto factor = std::cos (static_cast<float> (n - c.fadeStart) / c.fadeLength * 1.5707964f);
            ASSERT_NEAR (h[n], full[n] * factor, 1e-6f * std::abs (full[n]) + 1e-12f) << "sample " << n;
        }

        EXPECT_LT (std::abs (h.back()), std::abs (full[c.length - 1]) * 0.02f + 1e-12f);
    }
}

TEST (ImpulseResponse, NormalisationMakesThePeakExactlyOne)
{
    auto engine = engineWithCurve ([] (int k)
                                   { return 3.0f * shapedCurve (k); },
                                   { { OutputLevel, 1.0f } });
    // Cleared so that the 1 read below can only have been written by ComputeIr.
    engine->irPeak.store (0.0f);
    const auto h = engine->ComputeIr (4096, 44100);

    EXPECT_FLOAT_EQ (*std::max_element (h.begin(), h.end()), 1.0f);
    EXPECT_EQ (engine->irPeak.load(), 1.0f);

    // The same curve without the override peaks above 1, which shows that the normalisation had
    // something to do.
    auto unnormalised = engineWithCurve ([] (int k)
                                         { return 3.0f * shapedCurve (k); });
    const auto raw = unnormalised->ComputeIr (4096, 44100);
    EXPECT_GT (unnormalised->irPeak.load(), 1.001f);
    EXPECT_EQ (unnormalised->irPeak.load(), *std::max_element (raw.begin(), raw.end()));
}

TEST (ImpulseResponse, ExportAboveTheHostRateDecaysPastTheHostNyquist)
{
    auto engine = engineWithCurve ([] (int)
                                   { return 1.0f; });
    const auto h = engine->ComputeIr (16384, 96000);
    const auto spectrum = magnitudeResponse (h);

    // At 96 kHz bin 4096 is 24 kHz, the Nyquist of a 48 kHz host, and bin 8192 is 48 kHz. The gain
    // falls by 0.9998 per bin in between, so 4096 bins leave about 0.44.
    EXPECT_NEAR (spectrum[4096], 1.0f, 0.01f);
    EXPECT_NEAR (spectrum[half] / spectrum[4096], std::pow (0.9998f, 4096.0f), 0.01f);
    EXPECT_NEAR (std::pow (0.9998f, 4096.0f), 0.44f, 0.005f);
}

TEST (ImpulseResponse, IsMinimumPhaseWithTheCurvesMagnitude)
{
    auto engine = engineWithCurve (shapedCurve);
    const auto h = engine->ComputeIr (8192, 48000);
    const auto spectrum = magnitudeResponse (h);

    // The response follows the curve from 20 Hz (bin 7) up: the notch at DC
    // is shallow enough for its ringing to fit the response, and its skirt
    // stays below 20 Hz.
    for (int k = 7; k < half; ++k)
    {
        const auto errorDb = 20.0f * std::log10 (spectrum[k] / shapedCurve (k));
        // Below bin 14 (about 41 Hz) the tolerance is wider, as the skirt of the DC notch is still
        // close.
        ASSERT_LT (std::abs (errorDb), k < 14 ? 0.15f : 0.05f) << "bin " << k;
    }

    // No pre-ringing: the first sample is the largest and the energy is up front.
    const auto largest = std::max_element (h.begin(), h.end(), [] (float a, float b)
                                           { return std::abs (a) < std::abs (b); });
    EXPECT_EQ (largest, h.begin());

    const auto energy = [&] (size_t count)
    { return std::inner_product (h.begin(), h.begin() + static_cast<long> (count), h.begin(), 0.0); };
    // The first 64 samples, 1.3 ms at 48 kHz, must hold over 95 % of the energy.
    EXPECT_GT (energy (64) / energy (h.size()), 0.95);
}

TEST (ImpulseResponse, FailsCleanlyOnABrokenCurve)
{
    auto engine = engineWithCurve (shapedCurve);
    // A marker value: a failed ComputeIr must leave the last peak as it was.
    engine->irPeak.store (0.25f);

    // A source bin of zero makes the ratio infinite.
    engine->sourceResponse.magnitudes[300] = 0.0f;
    engine->ComputeDeltaResponse();
    EXPECT_TRUE (engine->ComputeIr (8192, 48000).empty());
    EXPECT_EQ (engine->irPeak.load(), 0.25f);

    engine->recompute();
    EXPECT_TRUE (engine->liveIr.empty());

    // take hands over ownership, so the pair is held in a unique_ptr. One is published even though
    // no response could be made, and it passes the input through unchanged instead of muting it.
    const std::unique_ptr<ConvolverPair> pair (engine->convolvers.take());
    ASSERT_NE (pair, nullptr);
    float in[5] = { 0.1f, -0.2f, 0.3f, 0.0f, 1.0f }, out[5] {};
    pair->leftConvolver.process (in, out, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (out[i], in[i], 1e-6f);
}

TEST (ImpulseResponse, ARecomputeMakesTheLiveResponseAndTheExportItsSettingsAskFor)
{
    struct Case
    {
        int length;
        int sampleRate;
    };

    for (const auto c : { Case { 8192, 48000 }, Case { 4096, 48000 }, Case { 8192, 96000 }, Case { 1024, 44100 } })
    {
        SCOPED_TRACE (juce::String (c.length) + " samples at " + juce::String (c.sampleRate) + " Hz");
        auto engine = engineWithCurve (shapedCurve);
        engine->hostSampleRate.store (48000);
        engine->irLength.store (c.length);
        engine->irSampleRate.store (c.sampleRate);

        engine->recompute();
        // Read before the ComputeIr calls below, since each of them overwrites irPeak.
        const auto peakAfterRecompute = engine->irPeak.load();

        // The peak follows the export, the last response made.
        const auto expectedExport = engine->ComputeIr (c.length, c.sampleRate);
        ASSERT_EQ (expectedExport.size(), static_cast<size_t> (c.length));
        EXPECT_EQ (engine->exportedIr, expectedExport);
        EXPECT_EQ (peakAfterRecompute, *std::max_element (expectedExport.begin(), expectedExport.end()));
        // The live response stays at 8192 samples and the host's rate, whatever length and rate
        // the export asks for.
        EXPECT_EQ (engine->liveIr, engine->ComputeIr (8192, 48000));
    }
}

// Whatever the ratio of rates (a zero host rate makes it infinite), the
// regridded curve is read from inside the spectrum and stays finite.
TEST (ImpulseResponse, ARegriddedCurveIsReadFromInsideTheSpectrumWhateverTheRatio)
{
    // Values cycle from 1 to 7, so every bin inside the spectrum is finite and above zero.
    std::vector<float> spectrum (size);
    for (int k = 0; k < size; ++k)
        spectrum[static_cast<size_t> (k)] = 1.0f + static_cast<float> (k % 7);

    for (const auto ratio : { 0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 1.0e30f, 0.5f })
    {
        SCOPED_TRACE (ratio);
        const auto curve = regrid (spectrum.data(), half, half + 1, ratio, 0.9998);
        ASSERT_EQ (curve.size(), static_cast<size_t> (half + 1));
        // Bin 0 maps to itself for every ratio, infinity and NaN included.
        EXPECT_EQ (curve[0], spectrum[0]);

        for (const auto value : curve)
            ASSERT_TRUE (std::isfinite (value) && value > 0.0f);
    }
}
