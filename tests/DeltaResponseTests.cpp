#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Quillmatch;

namespace
{
constexpr int half = SpectrumController::fftSize / 2;

float binHz (int bin) { return static_cast<float> (bin) * 48000.0f / 16384.0f; }

// The normalised Lows value whose frequency is hz.
float lowsFor (float hz) { return 0.5f * std::log10 ((hz - 20.0f) * 99.0f / 980.0f + 1.0f); }

// The normalised Highs value whose frequency is hz.
float highsFor (float hz) { return 0.5f * std::log2 ((hz - 2000.0f) * 3.0f / 22000.0f + 1.0f); }

float randomSpectrum (int k) { return 0.5f + 0.4f * std::sin (static_cast<float> (k) * 0.37f) * std::cos (static_cast<float> (k) * 0.011f); }
} // namespace

TEST (GetWindow, HasTheTabledLengthsAndValues)
{
    struct Case
    {
        int bin;
        float width;
        size_t entries;
    };

    const Case table[] = { { 0, 4.0f, 1 }, { 1, 4.0f, 4 }, { 1023, 4.0f, 40 }, { 8191, 4.0f, 52 }, { 1000, 2.0f, 20 }, { 5000, 0.0f, 1 } };

    for (const auto& c : table)
    {
        const auto kernel = SpectrumController::getWindow (c.bin, c.width);
        EXPECT_EQ (kernel.size(), c.entries) << "bin " << c.bin << " width " << c.width;
        EXPECT_EQ (kernel.front(), 1.0f);

        for (size_t k = 1; k < kernel.size(); ++k)
            EXPECT_LT (kernel[k], kernel[k - 1]);
    }

    const auto kernel = SpectrumController::getWindow (1, 4.0f);
    EXPECT_NEAR (kernel[1], 0.853553f, 1e-5f);
    EXPECT_NEAR (kernel[2], 0.5f, 1e-6f);
    EXPECT_NEAR (kernel[3], 0.146447f, 1e-5f);
}

TEST (DeltaResponse, EqualSpectraGiveAFlatCurveWhateverTheShaping)
{
    auto engine = makeManualEngine();
    applyParameters (*engine, { { Smooth, 0.7f }, { Lows, 0.3f }, { Highs, 0.4f }, { Amount, 0.8f } });
    fillResponse (engine->targetResponse, 40, randomSpectrum);
    fillResponse (engine->sourceResponse, 40, randomSpectrum);

    engine->ComputeDeltaResponse();

    ASSERT_TRUE (engine->deltaValid.load());
    for (int k = 0; k < SpectrumController::fftSize; ++k)
        ASSERT_NEAR (engine->deltaResponse[k], 1.0f, 2e-6f) << "bin " << k;
}

TEST (DeltaResponse, TargetGainWithALowFadeAt100Hz)
{
    auto engine = makeManualEngine();
    applyParameters (*engine, { { GainTarget, 0.55f }, { Lows, lowsFor (100.0f) } });
    ASSERT_NEAR (engine->lowCutHz.load(), 100.0f, 0.01f);
    fillResponse (engine->targetResponse, 10, randomSpectrum);
    fillResponse (engine->sourceResponse, 10, randomSpectrum);

    engine->ComputeDeltaResponse();
    const auto& curve = engine->deltaResponse;

    for (int k = 0; binHz (k) <= 50.0f; ++k)
        EXPECT_EQ (curve[k], 1.0f) << "bin " << k;

    // 70.7 Hz is the log-midpoint of the fade octave: half the decibels.
    const auto bin707 = static_cast<int> (std::round (70.71f / binHz (1)));
    EXPECT_NEAR (20.0f * std::log10 (curve[bin707]), 3.0f, 0.1f);
    EXPECT_NEAR (curve[1000], 1.9953f, 1e-3f);
    EXPECT_NEAR (curve[half - 1], 1.9953f, 1e-3f);
}

TEST (DeltaResponse, HighFadeRemovesTheCorrectionAboveTwiceHighs)
{
    auto engine = makeManualEngine();
    applyParameters (*engine, { { Highs, highsFor (5000.0f) } });
    ASSERT_NEAR (engine->highCutHz.load(), 5000.0f, 0.5f);
    fillResponse (engine->targetResponse, 1, [] (int)
                  { return 4.0f; });
    fillResponse (engine->sourceResponse, 1, [] (int)
                  { return 1.0f; });

    engine->ComputeDeltaResponse();
    const auto& curve = engine->deltaResponse;

    EXPECT_NEAR (curve[static_cast<int> (4000.0f / binHz (1))], 4.0f, 1e-5f);
    EXPECT_NEAR (20.0f * std::log10 (curve[static_cast<int> (std::round (7071.0f / binHz (1)))]), 6.02f, 0.05f);
    EXPECT_EQ (curve[static_cast<int> (10100.0f / binHz (1))], 1.0f);
    EXPECT_EQ (curve[half], curve[half - 1]);
}

TEST (DeltaResponse, AmountBlendsLinearlyInGain)
{
    struct Case
    {
        float amount;
        float expected;
    };

    const Case table[] = { { 1.0f, 4.0f }, { 0.5f, 2.5f }, { 0.0f, 1.0f } };

    for (const auto& c : table)
    {
        auto engine = makeManualEngine();
        applyParameters (*engine, { { Amount, c.amount }, { Smooth, 0.5f } });
        fillResponse (engine->targetResponse, 3, [] (int k)
                      { return 4.0f * randomSpectrum (k); });
        fillResponse (engine->sourceResponse, 7, randomSpectrum);

        engine->ComputeDeltaResponse();

        for (int k = 0; k < SpectrumController::fftSize; ++k)
            ASSERT_NEAR (engine->deltaResponse[k], c.expected, 1e-5f) << "amount " << c.amount << " bin " << k;
    }
}

TEST (DeltaResponse, WithoutSmoothingTheCurveIsTheRawRatioMirrored)
{
    auto engine = makeManualEngine();
    applyParameters (*engine);
    fillResponse (engine->targetResponse, 2, [] (int k)
                  { return randomSpectrum (k) + 0.3f; });
    fillResponse (engine->sourceResponse, 5, randomSpectrum);

    engine->ComputeDeltaResponse();

    for (int k = 0; k < half; ++k)
    {
        const auto expected = (randomSpectrum (k) + 0.3f) / randomSpectrum (k);
        ASSERT_NEAR (engine->deltaResponse[k], expected, 1e-5f * expected) << "bin " << k;

        if (k > 0)
        {
            ASSERT_EQ (engine->deltaResponse[SpectrumController::fftSize - k], engine->deltaResponse[k]);
        }
    }

    EXPECT_EQ (engine->deltaResponse[half], engine->deltaResponse[half - 1]);
}

TEST (DeltaResponse, ATargetAloneIsItsScaledAverageAndIgnoresTheFades)
{
    auto engine = makeManualEngine();
    applyParameters (*engine, { { Lows, 0.8f }, { Highs, 0.1f }, { GainTarget, 0.45f } });
    fillResponse (engine->targetResponse, 4, [] (int)
                  { return 2.0f; });

    engine->ComputeDeltaResponse();

    const auto gain = engine->gainTarget.load();
    for (int k = 0; k < SpectrumController::fftSize; ++k)
        ASSERT_NEAR (engine->deltaResponse[k], 2.0f * gain, 1e-5f);
}

TEST (DeltaResponse, AnEmptyTargetInvalidatesTheCurve)
{
    auto engine = makeManualEngine();
    applyParameters (*engine);
    fillResponse (engine->targetResponse, 4, randomSpectrum);
    fillResponse (engine->sourceResponse, 4, randomSpectrum);
    engine->ComputeDeltaResponse();
    ASSERT_TRUE (engine->deltaValid.load());

    engine->clearTarget();

    EXPECT_FALSE (engine->deltaValid.load());
    for (auto value : engine->deltaResponse)
        ASSERT_EQ (value, 0.0f);
    EXPECT_TRUE (engine->ComputeIr (8192, 48000).empty());
}
