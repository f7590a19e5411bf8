#include "BandLevels.h"
#include "CliFixture.h"
#include "CliProcess.h"

#include <gtest/gtest.h>

using namespace CliFixture;

// The same music given as target and source must need no correction,
// whatever rate or channel layout each copy has: the matched audio keeps the
// source's level.
namespace
{
constexpr double masterRate = 44100.0;
constexpr double seconds = 12.0;

// Music-like material: pink noise through the known EQ, one channel per
// seed, at 44.1 kHz.
std::vector<std::vector<float>> master (std::initializer_list<int> seeds)
{
    std::vector<std::vector<float>> channels;

    for (const auto seed : seeds)
        channels.push_back (knownEq (pinkNoise (static_cast<int> (seconds * masterRate), seed), masterRate));

    return channels;
}

std::vector<std::vector<float>> atRate (std::vector<std::vector<float>> channels, double rate)
{
    return resampled (std::move (channels), masterRate, rate);
}

// Bands centred on 24.8 Hz to 16 kHz, the lowest octave and all above.
constexpr int lowestBand = -16;
constexpr int highestBand = 12;

// The matched audio's change over the source in each of those bands, in dB,
// with both at a rate, measured finely enough (under 1.5 Hz a bin) to
// resolve the 25 Hz band.
std::vector<double> matchedChangeAt (double rate, const std::vector<std::vector<float>>& target, const std::vector<std::vector<float>>& source)
{
    const ScratchFolder scratch;
    writeWav (scratch["target.wav"], atRate (target, rate), rate);
    writeWav (scratch["source.wav"], atRate (source, rate), rate);
    const auto run = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--out", scratch.path ("out.wav"),
                                      "--bits", "32f", "--quiet" });
    EXPECT_EQ (run.exitCode, 0) << run.err;

    const auto size = rate > 96000.0 ? 262144 : rate > 48000.0 ? 131072
                                                               : 65536;
    const auto before = thirdOctaveLevels (readWav (scratch["source.wav"]).channels[0], rate, lowestBand, highestBand, size);
    const auto after = thirdOctaveLevels (readWav (scratch["out.wav"]).channels[0], rate, lowestBand, highestBand, size);
    std::vector<double> change;

    for (size_t band = 0; band < before.size(); ++band)
        change.push_back (after[band] - before[band]);

    return change;
}

// A bass resonance 7.5 Hz wide (+9 dB at 45 Hz, Q 6) and a narrow dip at
// 110 Hz, over the known EQ: at 192 kHz a 16384-bin analysis has bins
// 11.7 Hz apart, too coarse for them.
std::vector<float> resonant (std::vector<float> input)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    juce::dsp::IIR::Filter<float> peak (Coefficients::makePeakFilter (masterRate, 45.0, 6.0f, juce::Decibels::decibelsToGain (9.0f)));
    juce::dsp::IIR::Filter<float> dip (Coefficients::makePeakFilter (masterRate, 110.0, 5.0f, juce::Decibels::decibelsToGain (-8.0f)));

    for (auto& sample : input)
        sample = dip.processSample (peak.processSample (sample));

    return knownEq (std::move (input), masterRate);
}

// The matched audio's level over the source's, from 100 Hz to 10 kHz, in dB
// (the power of every third-octave band in that range, summed).
double levelChangeDb (const juce::File& source, const juce::File& out)
{
    const auto before = readWav (source);
    const auto after = readWav (out);
    double powerBefore = 0.0, powerAfter = 0.0;

    for (size_t channel = 0; channel < before.channels.size(); ++channel)
    {
        for (const auto level : thirdOctaveLevels (before.channels[channel], before.sampleRate, -10, 10))
            powerBefore += std::pow (10.0, level / 10.0);

        for (const auto level : thirdOctaveLevels (after.channels[channel], after.sampleRate, -10, 10))
            powerAfter += std::pow (10.0, level / 10.0);
    }

    return 10.0 * std::log10 (powerAfter / powerBefore);
}

struct RateCase
{
    double targetRate;
    double sourceRate;
    bool targetAsSpectrum;
};

void PrintTo (const RateCase& c, std::ostream* out)
{
    *out << "target " << c.targetRate << " Hz" << (c.targetAsSpectrum ? " as a spectrum file" : "") << ", source " << c.sourceRate << " Hz";
}

class CliLevelAcrossRates : public testing::TestWithParam<RateCase>
{
};
} // namespace

TEST_P (CliLevelAcrossRates, TheSameMusicAtAnotherRateNeedsNoLevelChange)
{
    const auto c = GetParam();
    const ScratchFolder scratch;
    const auto music = master ({ 1, 2 });
    writeWav (scratch["target.wav"], atRate (music, c.targetRate), c.targetRate);
    writeWav (scratch["source.wav"], atRate (music, c.sourceRate), c.sourceRate);

    juce::StringArray target { "--target", scratch.path ("target.wav") };

    if (c.targetAsSpectrum)
    {
        const auto saved = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--save-target-spectrum", scratch.path ("target.spectrum"), "--quiet" });
        ASSERT_EQ (saved.exitCode, 0) << saved.err;
        target = { "--target-spectrum", scratch.path ("target.spectrum") };
    }

    juce::StringArray arguments { "match", "--source", scratch.path ("source.wav"), "--out", scratch.path ("out.wav"), "--bits", "32f", "--quiet" };
    arguments.addArray (target);
    const auto run = runQuillmatch (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.err;

    EXPECT_NEAR (levelChangeDb (scratch["source.wav"], scratch["out.wav"]), 0.0, 0.1);
}

INSTANTIATE_TEST_SUITE_P (TargetAndSourceRates, CliLevelAcrossRates,
                          testing::Values (RateCase { 48000.0, 96000.0, false }, RateCase { 96000.0, 48000.0, false }, RateCase { 44100.0, 48000.0, false },
                                           RateCase { 48000.0, 44100.0, false }, RateCase { 192000.0, 48000.0, false }, RateCase { 48000.0, 192000.0, false },
                                           RateCase { 44100.0, 96000.0, true }, RateCase { 48000.0, 48000.0, false }, RateCase { 96000.0, 96000.0, false }, RateCase { 192000.0, 192000.0, false }));

// A mono file is heard as on a stereo track, on both channels: against its
// own dual-mono copy, either way round, and blended with it as the target.
TEST (CliLevelAcrossChannels, MonoDualMonoAndTheirBlendNeedNoLevelChange)
{
    const ScratchFolder scratch;
    const auto mono = master ({ 3 });
    writeWav (scratch["mono.wav"], mono, masterRate);
    writeWav (scratch["dual.wav"], { mono[0], mono[0] }, masterRate);

    struct Case
    {
        juce::StringArray targets;
        const char* source;
    };

    const Case cases[] = {
        { { scratch.path ("mono.wav") }, "dual.wav" },
        { { scratch.path ("dual.wav") }, "mono.wav" },
        { { scratch.path ("dual.wav"), scratch.path ("mono.wav") }, "dual.wav" },
        { { scratch.path ("mono.wav"), scratch.path ("dual.wav") }, "mono.wav" },
    };

    for (const auto& [targets, source] : cases)
    {
        SCOPED_TRACE (targets.joinIntoString (" + ") + " against " + source);
        juce::StringArray arguments { "match", "--target" };
        arguments.addArray (targets);
        arguments.addArray ({ "--source", scratch.path (source), "--out", scratch.path ("out.wav"), "--bits", "32f", "--quiet" });
        const auto run = runQuillmatch (arguments);
        ASSERT_EQ (run.exitCode, 0) << run.err;

        EXPECT_NEAR (levelChangeDb (scratch[source], scratch["out.wav"]), 0.0, 0.1);
    }
}

// A high rate keeps the correction it gets at 48 kHz, the lowest octave
// included. The source is the target's own noise through the known EQ, so the
// curve is the EQ undone (6 dB below 200 Hz) with no noise of its own, and a
// response too short for the rate shows as a loss at the bottom. Each third
// octave from 25 Hz to 16 kHz stays within 0.5 dB of the 48 kHz result, or
// nearer the curve than it: at 48 kHz the 170 ms response already cuts the
// 25 Hz band 1.5 dB deeper than the curve, and a longer response at a high
// rate cuts less.
TEST (CliLevelAcrossRates, HighRatesKeepTheCorrectionOfTheLowestOctave)
{
    std::vector<std::vector<float>> target;

    for (const auto seed : { 1, 2 })
        target.push_back (pinkNoise (static_cast<int> (seconds * masterRate), seed));

    auto source = target;

    for (auto& channel : source)
        channel = knownEq (channel, masterRate);

    const auto correction = [&] (double rate)
    { return matchedChangeAt (rate, target, source); };

    const auto at48 = correction (48000.0);

    for (const auto rate : { 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        const auto atRateNow = correction (rate);

        for (size_t band = 0; band < at48.size(); ++band)
        {
            const auto centre = 1000.0 * std::pow (2.0, (lowestBand + static_cast<int> (band)) / 3.0);
            const auto curve = -knownEqDb (centre);
            const auto nearThe48kResult = std::abs (atRateNow[band] - at48[band]) <= 0.5;
            const auto nearerTheCurve = std::abs (atRateNow[band] - curve) < std::abs (at48[band] - curve);

            EXPECT_TRUE (nearThe48kResult || nearerTheCurve) << rate << " Hz, band at " << centre << " Hz: " << atRateNow[band] << " dB, at 48 kHz " << at48[band]
                                                             << " dB, the curve " << curve << " dB";
        }
    }
}

// The lowest octave is realised as the curve asks, at the common rates: the
// source is the target's pink noise through the known EQ (its +6 dB shelf
// below 200 Hz reaches down to DC), so the matched change in every band from
// 25 Hz to 16 kHz is the EQ undone. The response's notch at DC is held at one
// depth whatever the rounding of its synthesis, shallow enough that its
// ringing fits the response: a deeper one cut the 25 Hz band up to 1.5 dB.
class CliLowestOctave : public testing::TestWithParam<double>
{
};

TEST_P (CliLowestOctave, IsRealisedAsTheCurveAsks)
{
    const auto rate = GetParam();
    std::vector<std::vector<float>> target;

    for (const auto seed : { 5, 6 })
        target.push_back (pinkNoise (static_cast<int> (seconds * masterRate), seed));

    auto source = target;

    for (auto& channel : source)
        channel = knownEq (channel, masterRate);

    const auto change = matchedChangeAt (rate, target, source);

    for (size_t band = 0; band < change.size(); ++band)
    {
        const auto centre = 1000.0 * std::pow (2.0, (lowestBand + static_cast<int> (band)) / 3.0);
        EXPECT_NEAR (change[band], -knownEqDb (centre), centre < 40.0 ? 0.25 : 0.15) << centre << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (CommonRates, CliLowestOctave, testing::Values (44100.0, 48000.0, 96000.0));

// Narrow shapes in the lowest octave, which a match at 48 kHz keeps, are kept
// at every higher rate: each band from 25 Hz to 16 kHz within 0.5 dB of the
// 48 kHz result.
TEST (CliLevelAcrossRates, HighRatesResolveNarrowShapesInTheLowestOctave)
{
    const auto length = static_cast<int> (20.0 * masterRate);
    const std::vector<std::vector<float>> target { resonant (pinkNoise (length, 31)) };
    const std::vector<std::vector<float>> source { pinkNoise (length, 32) };
    const auto at48 = matchedChangeAt (48000.0, target, source);

    // At 48 kHz the match gives the source the target's resonance and dip,
    // so the rates below are compared on a correction with narrow shapes.
    EXPECT_GT (at48[static_cast<size_t> (-13 - lowestBand)] - at48[static_cast<size_t> (-10 - lowestBand)], 4.0) << "50 Hz against 100 Hz";

    for (const auto rate : { 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        SCOPED_TRACE (juce::String (rate) + " Hz");
        const auto high = matchedChangeAt (rate, target, source);

        for (size_t band = 0; band < high.size(); ++band)
            EXPECT_NEAR (high[band], at48[band], 0.5) << 1000.0 * std::pow (2.0, (lowestBand + static_cast<int> (band)) / 3.0) << " Hz";
    }
}
