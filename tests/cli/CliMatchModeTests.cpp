#include "BandLevels.h"
#include "CliFixture.h"
#include "CliProcess.h"

#include <gtest/gtest.h>

using namespace CliFixture;

namespace
{
// Bands centred on 49.6 Hz to 16 kHz: every band from 50 Hz to 15 kHz.
constexpr int firstBand = -13;
constexpr int lastBand = 12;

// Another EQ than the known one: -6 dB below 300 Hz, +6 dB above 4 kHz.
std::vector<float> otherEq (std::vector<float> input)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    juce::dsp::IIR::Filter<float> low (Coefficients::makeLowShelf (rate, 300.0, 0.7f, juce::Decibels::decibelsToGain (-6.0f)));
    juce::dsp::IIR::Filter<float> high (Coefficients::makeHighShelf (rate, 4000.0, 0.7f, juce::Decibels::decibelsToGain (6.0f)));

    for (auto& sample : input)
        sample = high.processSample (low.processSample (sample));

    return input;
}

// How a mode's two signals make a stereo file, and how they are read back.
struct ModeCase
{
    const char* mode;
    std::vector<std::vector<float>> (*compose) (const std::vector<float>& first, const std::vector<float>& second);
    std::vector<std::vector<float>> (*decompose) (const std::vector<std::vector<float>>& channels);
};

std::vector<std::vector<float>> fromMidSide (const std::vector<float>& mid, const std::vector<float>& side)
{
    std::vector<std::vector<float>> channels (2, std::vector<float> (mid.size()));

    for (size_t i = 0; i < mid.size(); ++i)
    {
        channels[0][i] = mid[i] + side[i];
        channels[1][i] = mid[i] - side[i];
    }

    return channels;
}

std::vector<std::vector<float>> toMidSide (const std::vector<std::vector<float>>& channels)
{
    std::vector<std::vector<float>> signals (2, std::vector<float> (channels[0].size()));

    for (size_t i = 0; i < channels[0].size(); ++i)
    {
        signals[0][i] = 0.5f * (channels[0][i] + channels[1][i]);
        signals[1][i] = 0.5f * (channels[0][i] - channels[1][i]);
    }

    return signals;
}

std::vector<std::vector<float>> fromLeftRight (const std::vector<float>& left, const std::vector<float>& right)
{
    return { left, right };
}

std::vector<std::vector<float>> toLeftRight (const std::vector<std::vector<float>>& channels)
{
    return channels;
}

// The largest difference between two signals' 1/3-octave levels.
double largestBandError (const std::vector<float>& signal, const std::vector<float>& reference)
{
    const auto levels = thirdOctaveLevels (signal, rate, firstBand, lastBand);
    const auto expected = thirdOctaveLevels (reference, rate, firstBand, lastBand);
    auto largest = 0.0;

    for (size_t band = 0; band < levels.size(); ++band)
        largest = std::max (largest, std::abs (levels[band] - expected[band]));

    return largest;
}
} // namespace

// The source's two signals (mid and side, or left and right) carry
// different EQs; the target's are plain pink noise, the second 6 dB below
// the first. Each mode corrects both signals to their own targets, which one
// correction for both (stereo) cannot.
TEST (CliMatchMode, EachSignalOfTheSourceIsCorrectedToItsOwnTargetWithinOneDecibel)
{
    const ModeCase cases[] = {
        { "mid-side", fromMidSide, toMidSide },
        { "left-right", fromLeftRight, toLeftRight },
    };

    const auto length = static_cast<int> (20.0 * rate);
    const std::vector<std::vector<float>> targetSignals { pinkNoise (length, 1), pinkNoise (length, 11, 0.05f) };
    const std::vector<std::vector<float>> sourceSignals { knownEq (pinkNoise (length, 2), rate), otherEq (pinkNoise (length, 12, 0.05f)) };

    for (const auto& [mode, compose, decompose] : cases)
    {
        const ScratchFolder scratch;
        writeWav (scratch["target.wav"], compose (targetSignals[0], targetSignals[1]), rate);
        writeWav (scratch["source.wav"], compose (sourceSignals[0], sourceSignals[1]), rate);

        const auto run = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--out", scratch.path ("out.wav"), "--match-mode", mode });
        ASSERT_EQ (run.exitCode, 0) << mode << ": " << run.err;
        const auto stereo = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--out", scratch.path ("stereo.wav") });
        ASSERT_EQ (stereo.exitCode, 0) << stereo.err;

        const auto out = readWav (scratch["out.wav"]);
        ASSERT_EQ (out.channels.size(), 2u) << mode;
        ASSERT_EQ (out.channels[0].size(), static_cast<size_t> (length)) << mode;
        const auto matched = decompose (out.channels);
        const auto matchedAsOne = decompose (readWav (scratch["stereo.wav"]).channels);
        const auto written = decompose (readWav (scratch["target.wav"]).channels);
        auto largestAsOne = 0.0;

        for (size_t signal = 0; signal < 2; ++signal)
        {
            EXPECT_GT (largestBandError (decompose (readWav (scratch["source.wav"]).channels)[signal], written[signal]), 4.0) << mode << ", signal " << signal << ": the source was not off";
            EXPECT_LT (largestBandError (matched[signal], written[signal]), 1.0) << mode << ", signal " << signal;
            largestAsOne = std::max (largestAsOne, largestBandError (matchedAsOne[signal], written[signal]));
        }

        EXPECT_GT (largestAsOne, 3.0) << mode << ": one correction for both signals matched them as well";
    }
}

// A mono source plays through the first correction (its side is silence);
// a mono target has no side to match a stereo source's to.
TEST (CliMatchMode, MonoFilesTakeTheFirstCorrectionOrSayTheyHaveNoSide)
{
    const ScratchFolder scratch;
    const auto length = static_cast<int> (10.0 * rate);
    writePair (scratch, 10.0);
    writeWav (scratch["mono-target.wav"], { pinkNoise (length, 3) }, rate);
    writeWav (scratch["mono-source.wav"], { knownEq (pinkNoise (length, 4), rate) }, rate);

    const auto monoSource = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("mono-source.wav"), "--out", scratch.path ("mono.wav"), "--match-mode", "mid-side" });
    ASSERT_EQ (monoSource.exitCode, 0) << monoSource.err;
    const auto asStereo = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("mono-source.wav"), "--out", scratch.path ("stereo.wav") });
    ASSERT_EQ (asStereo.exitCode, 0) << asStereo.err;

    // The first correction of Mid/Side hears the mid, as Stereo with Stereo
    // In on does: the same audio, bit for bit.
    const auto mono = readWav (scratch["mono.wav"]);
    ASSERT_EQ (mono.channels.size(), 1u);
    EXPECT_EQ (mono.channels, readWav (scratch["stereo.wav"]).channels);

    const auto monoTarget = runQuillmatch ({ "match", "--target", scratch.path ("mono-target.wav"), "--source", scratch.path ("source.wav"), "--out", scratch.path ("out.wav"), "--match-mode", "mid-side" });
    EXPECT_EQ (monoTarget.exitCode, 5);
    EXPECT_TRUE (monoTarget.err.contains ("nothing in the side of the target " + scratch.path ("mono-target.wav") + " passed the level gate (it is silent, as a mono file's side is)")) << monoTarget.err;
    EXPECT_FALSE (scratch["out.wav"].exists());
}

// A batch analyses the target's two signals once and gives both to every
// source, as single runs would.
TEST (CliMatchMode, ABatchMatchesEachSourceAsASingleRunDoes)
{
    const ScratchFolder scratch;
    writePair (scratch, 8.0);
    scratch["batch"].createDirectory();

    const auto single = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--out", scratch.path ("single.wav"), "--match-mode", "left-right" });
    ASSERT_EQ (single.exitCode, 0) << single.err;
    EXPECT_TRUE (single.out.contains ("left and right matched apart")) << single.out;
    EXPECT_TRUE (single.out.contains ("passed the level gate in the left and")) << single.out;

    const auto batch = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--out-dir", scratch.path ("batch"), "--match-mode", "left-right" });
    ASSERT_EQ (batch.exitCode, 0) << batch.err;
    EXPECT_EQ (bytesOf (scratch["batch"].getChildFile ("source.wav")), bytesOf (scratch["single.wav"]));
}
