#include "EngineFixture.h"
#include "engine/ParameterText.h"
#include "engine/SpectrumSmoother.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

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

// The plot smooths the spectra it draws with the routine the correction is
// smoothed with: a target over a flat source, with no fades and the whole
// Amount, gives a curve that is the plot's smoothing of the target, value for
// value, at every width.
TEST (DeltaResponse, TheCurveIsThePlotsSmoothingOfTheRatio)
{
    for (const auto smooth : { 0.0f, 0.35f, 1.0f })
    {
        auto engine = makeManualEngine();
        applyParameters (*engine, { { Smooth, smooth }, { Lows, 0.0f }, { Highs, 1.0f }, { Amount, 1.0f } });
        fillResponse (engine->targetResponse, 1, [] (int k)
                      { return randomSpectrum (k) + (k == 300 ? 5.0f : 0.0f); });
        fillResponse (engine->sourceResponse, 1, [] (int)
                      { return 1.0f; });

        // The curve reads a side's Nyquist bin as the bin below it (a file
        // does not hold it); the plot draws the side as it is.
        engine->targetResponse.magnitudes[half] = engine->targetResponse.magnitudes[half - 1];
        engine->ComputeDeltaResponse();

        std::vector<float> plotted (static_cast<size_t> (half));
        SpectrumSmoother plot;
        plot.smooth (engine->targetResponse.magnitudes.data(), plotted.data(), fftHalf, engine->smoothing.load() * 4.0f, engine->hostSampleRate.load());

        for (int k = 0; k < half; ++k)
            ASSERT_EQ (engine->deltaResponse[k], plotted[static_cast<size_t> (k)]) << "Smooth " << smooth << ", bin " << k;

        // Smoothing spreads the spike.
        const auto spikeHalved = engine->deltaResponse[300] < 0.5f * (randomSpectrum (300) + 5.0f);
        const auto smoothed = smooth > 0.0f;
        EXPECT_EQ (spikeHalved, smoothed) << "Smooth " << smooth;
    }
}

// Smooth spreads a feature as far in hertz at a high rate as at the rate's
// base (44.1 or 48 kHz), whose kernels stay as they are: a 20 Hz-wide bump at
// 1 kHz, smoothed, has the same height at every rate, on the rate's own grid
// and on the 16384-bin grid a project from before finer grids holds.
TEST (DeltaResponse, SmoothReachesAsFarInHertzAtEveryRate)
{
    const auto bumpAt = [] (int rate, int size)
    {
        std::vector<float> spectrum (static_cast<size_t> (size));

        for (size_t k = 0; k < spectrum.size(); ++k)
        {
            const auto hz = static_cast<double> (k) * rate / size;
            spectrum[k] = static_cast<float> (1.0 + 4.0 * std::exp (-std::pow ((hz - 1000.0) / 20.0, 2.0)));
        }

        return spectrum;
    };

    // The smoothed height at 1 kHz, read between bins.
    const auto heightAt1k = [&] (int rate, int size, float width)
    {
        const auto spectrum = bumpAt (rate, size);
        std::vector<float> smoothed (static_cast<size_t> (size / 2));
        SpectrumSmoother smoother;
        smoother.smooth (spectrum.data(), smoothed.data(), size / 2, width, rate);

        const auto position = 1000.0 * size / rate;
        const auto below = static_cast<size_t> (position);
        const auto fraction = static_cast<float> (position - static_cast<double> (below));
        return smoothed[below] + fraction * (smoothed[below + 1] - smoothed[below]);
    };

    for (const auto width : { 1.0f, 2.0f, 4.0f })
    {
        for (const auto& [base, high] : { std::pair { 48000, 96000 }, std::pair { 48000, 192000 }, std::pair { 44100, 88200 }, std::pair { 44100, 176400 } })
        {
            const auto atBase = heightAt1k (base, SpectrumController::fftSize, width);
            EXPECT_LT (atBase, 4.5f) << "width " << width;

            for (const auto size : { SpectrumController::fftSize, analysisSizeAt (high) })
                EXPECT_NEAR (heightAt1k (high, size, width) / atBase, 1.0f, 0.05f) << "width " << width << ", " << high << " Hz on " << size << " bins against " << base << " Hz";
        }
    }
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

// Max Boost and Max Cut bound the curve at their value exactly, its last
// step (Amount blends before them): a +12 dB and a -12 dB stretch held at
// 6 and 3 dB, both at 0 dB for a flat curve, and none at No Limit.
TEST (DeltaResponse, MaxBoostAndMaxCutBoundTheCurveAtTheirValue)
{
    struct Case
    {
        float maxBoost;
        float maxCut;
        const char* boostText;
        float highest;
        float lowest;
    };

    const auto twelve = std::pow (10.0f, 0.6f);
    const Case table[] = {
        { 0.25f, 0.125f, "6.0dB", ceilingForBoostDb (6.0f), floorForCutDb (3.0f) },
        { 0.0f, 0.0f, "0.0dB", 1.0f, 1.0f },
        { 1.0f, 1.0f, "No Limit", twelve, 1.0f / twelve },
    };

    for (const auto& c : table)
    {
        SCOPED_TRACE (c.boostText);
        EXPECT_EQ (parameterText (MaxBoost, c.maxBoost, 100), c.boostText);
        auto engine = makeManualEngine();
        applyParameters (*engine, { { MaxBoost, c.maxBoost }, { MaxCut, c.maxCut } });
        fillResponse (engine->targetResponse, 1, [twelve] (int k)
                      { return k > 100 && k < 200 ? twelve : (k > 1000 && k < 1200 ? 1.0f / twelve : 1.0f); });
        fillResponse (engine->sourceResponse, 1, [] (int)
                      { return 1.0f; });

        engine->ComputeDeltaResponse();
        const auto [lowest, highest] = std::minmax_element (engine->deltaResponse.begin(), engine->deltaResponse.end());
        EXPECT_FLOAT_EQ (*highest, c.highest);
        EXPECT_FLOAT_EQ (*lowest, c.lowest);
        EXPECT_EQ (engine->deltaResponse[150], c.highest);
        EXPECT_EQ (engine->deltaResponse[1100], c.lowest);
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

    engine->clear (Quillmatch::Side::target);

    EXPECT_FALSE (engine->deltaValid.load());
    for (auto value : engine->deltaResponse)
        ASSERT_EQ (value, 0.0f);
    EXPECT_TRUE (engine->ComputeIr (8192, 48000).empty());
}

namespace
{
// The ratio of a mirrored spectrum at any bin of the grid: above the Nyquist
// bin the mirror image of the lower half, and the Nyquist bin itself read as
// the bin below it.
double mirrored (const std::function<double (int)>& ratio, int bin)
{
    return ratio (bin < half ? bin : std::max (2 * half - bin, half - 1));
}

// The smoothed ratio at a bin, computed here from the kernel's definition in
// double precision: weights (1 + cos (pi j / reach)) / 2 for 0 <= j <= reach,
// where reach is log2 (bin + 1) times the width, applied on both sides (left
// of bin 0 reading bin 0 again) and normalised.
double smoothedAt (int bin, double width, const std::function<double (int)>& ratio)
{
    const auto reach = std::log2 (static_cast<double> (bin + 1)) * width;

    if (reach <= 1.0)
        return ratio (bin);

    auto sum = ratio (bin);
    auto weights = 1.0;

    for (int j = 1; j < 100 && j <= reach; ++j)
    {
        const auto w = 0.5 * (1.0 + std::cos (juce::MathConstants<double>::pi * j / reach));
        sum += w * (mirrored (ratio, std::max (bin - j, 0)) + mirrored (ratio, bin + j));
        weights += 2.0 * w;
    }

    return sum / weights;
}
} // namespace

// Smoothing on spectra where a wrong kernel shows: a single spike (each bin
// near it carries the spike's weight at that distance, on either side) and a
// slope (a kernel that leans shifts it), at bins on both sides, near and far.
TEST (DeltaResponse, SmoothingASpikeAndASlopeGivesTheKernelsWeightedMean)
{
    constexpr int spikeBin = 1000;
    const std::pair<const char*, std::function<double (int)>> spectra[] = {
        { "spike", [] (int k)
          { return k == spikeBin ? 5.0 : 1.0; } },
        { "slope", [] (int k)
          { return 1.0 + 0.001 * std::min (k, half); } },
    };

    for (const auto& [name, ratio] : spectra)
    {
        SCOPED_TRACE (name);
        auto engine = makeManualEngine();
        applyParameters (*engine, { { Smooth, 0.45f } });
        const auto width = static_cast<double> (engine->smoothing.load()) * 4.0;
        ASSERT_GT (width, 1.0);
        fillResponse (engine->targetResponse, 1, [&ratio] (int k)
                      { return static_cast<float> (ratio (k)); });
        fillResponse (engine->sourceResponse, 1, [] (int)
                      { return 1.0f; });

        engine->ComputeDeltaResponse();

        for (const auto bin : { 3, 40, spikeBin - 13, spikeBin - 2, spikeBin, spikeBin + 1, spikeBin + 7, spikeBin + 30, 6000 })
            EXPECT_NEAR (engine->deltaResponse[static_cast<size_t> (bin)], smoothedAt (bin, width, ratio), 2e-5) << "bin " << bin;
    }
}

// The smoothing where its kernel runs off the data: the lowest bins, whose
// left half reads bin 0 again, and the last bins below the Nyquist bin,
// whose right half reads the mirror image. A spectrum that changes from bin
// to bin there (a steep rise from DC, a fall to Nyquist, and a ripple) shows
// a kernel that reads the wrong bins.
TEST (DeltaResponse, SmoothingAtTheEdgesOfTheSpectrumMatchesADirectSum)
{
    const auto ratio = [] (int k)
    {
        const auto x = static_cast<double> (k);
        return 0.2 + 3.0 * x / (x + 4.0) * (1.0 - 0.6 * x / half) + 0.3 * std::sin (0.9 * x);
    };

    for (const auto smooth : { 0.3f, 0.7f, 1.0f })
    {
        auto engine = makeManualEngine();
        applyParameters (*engine, { { Smooth, smooth }, { BandEdge, 1.0f } });
        const auto width = static_cast<double> (engine->smoothing.load()) * 4.0;
        fillResponse (engine->targetResponse, 1, [&ratio] (int k)
                      { return static_cast<float> (ratio (k)); });
        fillResponse (engine->sourceResponse, 1, [] (int)
                      { return 1.0f; });
        engine->targetResponse.magnitudes[half] = 1.0e6f;

        engine->ComputeDeltaResponse();

        for (int bin = 0; bin < half; bin += bin < 12 || bin >= half - 60 ? 1 : 997)
        {
            const auto expected = smoothedAt (bin, width, ratio);
            EXPECT_NEAR (engine->deltaResponse[static_cast<size_t> (bin)], expected, 2e-6 * expected) << "Smooth " << smooth << ", bin " << bin;
        }
    }
}

// The fades at a quarter and three quarters of their octave, where one that
// ran backwards would differ (at the middle both give half the decibels):
// Lows keeps the fraction of the octave above Lows / 2 it has climbed, Highs
// the fraction below 2 x Highs it has yet to go.
TEST (DeltaResponse, FadesAtAQuarterAndThreeQuartersOfTheirOctave)
{
    constexpr double gainDb = 9.0;
    auto engine = makeManualEngine();
    applyParameters (*engine, { { Lows, lowsFor (200.0f) }, { Highs, highsFor (6000.0f) } });
    const auto lowCut = static_cast<double> (engine->lowCutHz.load());
    const auto highCut = static_cast<double> (engine->highCutHz.load());
    fillResponse (engine->targetResponse, 1, [] (int)
                  { return static_cast<float> (std::pow (10.0, gainDb / 20.0)); });
    fillResponse (engine->sourceResponse, 1, [] (int)
                  { return 1.0f; });

    engine->ComputeDeltaResponse();

    for (const auto fraction : { 0.25, 0.75 })
    {
        SCOPED_TRACE (fraction);
        const auto lowBin = static_cast<int> (std::round (lowCut / 2.0 * std::pow (2.0, fraction) / binHz (1)));
        const auto climbed = std::log2 (binHz (lowBin) / (lowCut / 2.0));
        EXPECT_NEAR (20.0 * std::log10 (engine->deltaResponse[static_cast<size_t> (lowBin)]), climbed * gainDb, 0.01);

        const auto highBin = static_cast<int> (std::round (highCut * std::pow (2.0, fraction) / binHz (1)));
        const auto toGo = 1.0 - std::log2 (binHz (highBin) / highCut);
        EXPECT_NEAR (20.0 * std::log10 (engine->deltaResponse[static_cast<size_t> (highBin)]), toGo * gainDb, 0.01);
    }
}

// Amount and both gains at once, on an uneven ratio: the gains scale each
// side by their decibels before the ratio, and Amount blends the result
// with no correction, linearly in gain.
TEST (DeltaResponse, AmountAndBothGainsTogether)
{
    auto engine = makeManualEngine();
    // +6 dB on the target, -4.5 dB on the source, 70 %.
    applyParameters (*engine, { { GainTarget, 0.55f }, { GainSource, 0.4625f }, { Amount, 0.7f } });
    EXPECT_NEAR (engine->gainTarget.load(), std::pow (10.0f, 6.0f / 20.0f), 1e-5f);
    EXPECT_NEAR (engine->gainSource.load(), std::pow (10.0f, -4.5f / 20.0f), 1e-5f);
    fillResponse (engine->targetResponse, 4, [] (int k)
                  { return 2.0f + randomSpectrum (k); });
    fillResponse (engine->sourceResponse, 2, randomSpectrum);

    engine->ComputeDeltaResponse();

    for (const auto bin : { 1, 17, 333, 4097, half - 1 })
    {
        const auto ratio = (2.0 + randomSpectrum (bin)) / randomSpectrum (bin) * std::pow (10.0, 10.5 / 20.0);
        EXPECT_NEAR (engine->deltaResponse[static_cast<size_t> (bin)], 0.7 * ratio + 0.3, 2e-4 * ratio) << "bin " << bin;
    }
}
