#include "CliFixture.h"
#include "CliProcess.h"

#include <gtest/gtest.h>

using namespace CliFixture;

namespace
{
// The gain of an impulse response, in dB, at each 1/3-octave centre from
// 50 Hz to 16 kHz.
std::vector<double> responseDb (const std::vector<float>& ir, double sampleRate)
{
    constexpr int order = 15;
    constexpr int size = 1 << order;
    std::vector<float> transform (2 * size, 0.0f);
    std::copy (ir.begin(), ir.begin() + std::min<size_t> (ir.size(), size), transform.begin());
    juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (transform.data());

    std::vector<double> levels;

    for (int band = -13; band <= 12; ++band)
    {
        const auto hz = 1000.0 * std::pow (2.0, band / 3.0);
        const auto bin = static_cast<size_t> (std::lround (hz * size / sampleRate));
        levels.push_back (20.0 * std::log10 (transform[bin]));
    }

    return levels;
}
} // namespace

// The limits hold on the curve within 0.1 dB, and on the impulse response
// made from it within 0.3 dB (its finite length blurs the corners the limits
// make at the lowest frequencies); where the correction stays inside them it
// is left alone.
TEST (CliSafety, BoostAndCutLimitsHoldOnTheImpulseResponse)
{
    const ScratchFolder scratch;
    writePair (scratch, 10.0);
    const juce::StringArray match { "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--samplerate", "48000",
                                    "--ir-length", "8192" };

    auto free = match;
    free.addArray ({ "--ir", scratch.path ("free.wav") });
    ASSERT_EQ (runQuillmatch (free).exitCode, 0);

    auto limited = match;
    limited.addArray ({ "--ir", scratch.path ("limited.wav"), "--max-boost", "3", "--max-cut", "2dB", "--report" });
    const auto run = runQuillmatch (limited);
    ASSERT_EQ (run.exitCode, 0) << run.err;

    const auto unlimitedDb = responseDb (readWav (scratch["free.wav"]).channels[0], rate);
    const auto limitedDb = responseDb (readWav (scratch["limited.wav"]).channels[0], rate);
    auto biggestBoost = -100.0, deepestCut = 100.0;

    for (size_t band = 0; band < limitedDb.size(); ++band)
    {
        EXPECT_LE (limitedDb[band], 3.3) << "band " << band;
        EXPECT_GE (limitedDb[band], -2.3) << "band " << band;

        if (unlimitedDb[band] < 2.5 && unlimitedDb[band] > -1.5)
        {
            EXPECT_NEAR (limitedDb[band], unlimitedDb[band], 0.3) << "band " << band;
        }

        biggestBoost = std::max (biggestBoost, unlimitedDb[band]);
        deepestCut = std::min (deepestCut, unlimitedDb[band]);
    }

    for (const auto hz : { 50.0, 63.0, 200.0, 1000.0, 2000.0, 5000.0, 8000.0, 12500.0 })
    {
        const auto db = reportedCorrectionDb (run.out, juce::String (hz, 0) + " Hz");
        EXPECT_LE (db, 3.1) << hz << " Hz";
        EXPECT_GE (db, -2.1) << hz << " Hz";
    }

    EXPECT_GT (biggestBoost, 4.0) << "the limits had nothing to hold";
    EXPECT_LT (deepestCut, -3.0) << "the limits had nothing to hold";
}

// A loud correction warns of itself; --ceiling keeps the peak under the
// level asked for with one gain, where the file would otherwise clip.
TEST (CliSafety, TheCeilingHoldsAndAnExtremeCorrectionIsWarnedOf)
{
    const ScratchFolder scratch;
    writePair (scratch, 5.0);
    const juce::StringArray loud { "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--gain-target", "+30dB" };

    auto clipping = loud;
    clipping.addArray ({ "--out", scratch.path ("clipped.wav") });
    const auto clipped = runQuillmatch (clipping);
    EXPECT_EQ (clipped.exitCode, 0);
    EXPECT_TRUE (clipped.err.contains ("warning: the correction boosts by +")) << clipped.err;
    EXPECT_TRUE (clipped.err.contains ("--max-boost DB limits it")) << clipped.err;
    EXPECT_TRUE (clipped.err.contains ("is clipped")) << clipped.err;

    auto ceiling = loud;
    ceiling.addArray ({ "--out", scratch.path ("ceiling.wav"), "--ceiling", "-1" });
    const auto held = runQuillmatch (ceiling);
    ASSERT_EQ (held.exitCode, 0) << held.err;
    EXPECT_FALSE (held.err.contains ("is clipped")) << held.err;
    EXPECT_TRUE (held.out.contains ("so the peak stays under -1.0 dBFS")) << held.out;

    const auto out = readWav (scratch["ceiling.wav"]);
    auto peak = 0.0f;

    for (const auto& channel : out.channels)
        for (const auto sample : channel)
            peak = std::max (peak, std::abs (sample));

    EXPECT_LE (peak, juce::Decibels::decibelsToGain (-1.0f) + 1.0f / 8388608.0f);
    EXPECT_GT (peak, juce::Decibels::decibelsToGain (-1.1f));

    for (const auto& [option, value] : { std::pair { "--ceiling", "+2" }, std::pair { "--max-boost", "lots" } })
    {
        auto arguments = loud;
        arguments.addArray ({ "--out", scratch.path ("x.wav"), option, value });
        EXPECT_EQ (runQuillmatch (arguments).exitCode, 2) << option;
    }
}

// Every warning says what it is about: in a batch, whose correction boosts
// too far (the lines of all sources land together, even under --quiet); in a
// single run, that --samplerate sets the impulse response's rate and not the
// matched audio's.
TEST (CliSafety, EachWarningNamesWhatItIsAbout)
{
    const ScratchFolder scratch;
    writePair (scratch, 3.0);

    const auto batch = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--out-dir", scratch.path ("matched"),
                                        "--gain-target", "+30dB", "--quiet" });
    EXPECT_EQ (batch.exitCode, 0) << batch.err;
    EXPECT_TRUE (batch.err.contains ("warning: for the source " + scratch.path ("source.wav") + ", the correction boosts by +")) << batch.err;

    // A target curve is loaded by each source's run of its own.
    ASSERT_TRUE (scratch["flat.csv"].replaceWithText ("20,0\n20000,0\n"));
    const auto curveBatch = runQuillmatch ({ "match", "--target-curve", scratch.path ("flat.csv"), "--source", scratch.path ("source.wav"), "--out-dir",
                                             scratch.path ("curved"), "--gain-target", "+30dB", "--quiet" });
    EXPECT_EQ (curveBatch.exitCode, 0) << curveBatch.err;
    EXPECT_TRUE (curveBatch.err.contains ("warning: for the source " + scratch.path ("source.wav") + ", the correction boosts by +")) << curveBatch.err;

    const auto single = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--out", scratch.path ("out.wav"),
                                         "--samplerate", "44100", "--quiet" });
    EXPECT_EQ (single.exitCode, 0) << single.err;
    EXPECT_TRUE (single.err.contains ("warning: --samplerate sets the rate of the impulse response (--ir); the matched audio keeps the source's 48000 Hz")) << single.err;
}
