#include "CliFixture.h"
#include "CliProcess.h"

#include <gtest/gtest.h>

using namespace CliFixture;

namespace
{
// Loud stereo pink noise whose right channel is its left inverted.
void writeAntiPhase (const juce::File& file)
{
    auto left = pinkNoise (static_cast<int> (3 * rate), 5);
    auto right = left;

    for (auto& sample : right)
        sample = -sample;

    writeWav (file, { left, right }, rate);
}
} // namespace

// Each refusal says what is actually wrong with the input, not what a
// simpler one would have had wrong.
TEST (CliMessages, ARefusalSaysWhatIsWrong)
{
    const ScratchFolder scratch;
    writePair (scratch, 3.0);
    writeAntiPhase (scratch["anti.wav"]);
    writeWav (scratch["silent.wav"], { silence (static_cast<int> (3 * rate)), silence (static_cast<int> (3 * rate)) }, rate);

    std::string big;

    for (int i = 0; i < 1700000; ++i)
        big += "20,0.00000\n";

    ASSERT_TRUE (scratch["big.csv"].replaceWithData (big.data(), big.size()));

    struct Case
    {
        const char* what;
        juce::StringArray arguments;
        int exitCode;
        juce::String says;
    };

    const auto source = scratch.path ("source.wav");
    const auto out = scratch.path ("out.wav");

    const Case cases[] = {
        { "a target in anti-phase", { "--target", scratch.path ("anti.wav"), "--source", source }, 5, "the target " + scratch.path ("anti.wav") + " is loud, but its left and right cancel in the mono mix the match hears (one is the other inverted)" },
        { "a target in anti-phase, in Mid/Side", { "--target", scratch.path ("anti.wav"), "--source", source, "--match-mode", "mid-side" }, 5, "its left and right cancel in the mid (one is the other inverted)" },
        { "a silent target, in Mid/Side", { "--target", scratch.path ("silent.wav"), "--source", source, "--match-mode", "mid-side" }, 5, "nothing in the mid of the target " + scratch.path ("silent.wav") + " passed the level gate" },
        { "a curve of 17 MB", { "--target-curve", scratch.path ("big.csv"), "--source", source }, 3, "the target curve " + scratch.path ("big.csv") + " is larger than 16.0 MB" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::StringArray arguments { "match", "--out", out };
        arguments.addArray (c.arguments);
        const auto run = runQuillmatch (arguments);
        EXPECT_EQ (run.exitCode, c.exitCode) << run.err;
        EXPECT_TRUE (run.err.contains (c.says)) << run.err;
        EXPECT_FALSE (scratch["out.wav"].exists());
    }
}

// A batch that writes nothing says so, and takes away the folder it made
// for its results; one that wrote some keeps them.
TEST (CliMessages, ABatchThatWritesNothingSaysSoAndLeavesNoFolder)
{
    const ScratchFolder scratch;
    writePair (scratch, 3.0);
    writeAntiPhase (scratch["anti.wav"]);
    writeWav (scratch["silent.wav"], { silence (static_cast<int> (3 * rate)), silence (static_cast<int> (3 * rate)) }, rate);

    const auto none = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("anti.wav"), scratch.path ("silent.wav"), "--out-dir",
                                       scratch.path ("made/matched") });
    EXPECT_EQ (none.exitCode, 7);
    EXPECT_TRUE (none.err.contains ("none of the 2 sources could be matched; nothing was written")) << none.err;
    EXPECT_FALSE (none.err.contains ("the others")) << none.err;
    EXPECT_FALSE (scratch["made"].exists());

    const auto noTarget = runQuillmatch ({ "match", "--target", scratch.path ("silent.wav"), "--source", scratch.path ("source.wav"), "--out-dir", scratch.path ("made") });
    EXPECT_EQ (noTarget.exitCode, 5) << noTarget.err;
    EXPECT_FALSE (scratch["made"].exists());

    const auto some = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("anti.wav"), scratch.path ("source.wav"), "--out-dir",
                                       scratch.path ("made") });
    EXPECT_EQ (some.exitCode, 7);
    EXPECT_TRUE (some.err.contains ("1 of 2 sources could not be matched; the others were written to " + scratch.path ("made"))) << some.err;
    EXPECT_TRUE (scratch["made/source.wav"].existsAsFile());
}
