#include "CliFixture.h"
#include "CliProcess.h"
#include "LoudnessReading.h"

#include <gtest/gtest.h>

using namespace CliFixture;

namespace
{
std::vector<float> scaled (std::vector<float> samples, float gain)
{
    for (auto& sample : samples)
        sample *= gain;

    return samples;
}
} // namespace

// The matched audio gets the loudness asked within 0.2 LU: the target's (a
// quiet one, a loud one, a mono one heard as its dual-mono copy is, a
// batch's, with a mono source among it) or a level in LUFS, whatever the
// source's own level.
TEST (CliLoudness, TheMatchedAudioTakesTheLoudnessAskedWithinAFifthOfALoudnessUnit)
{
    const ScratchFolder scratch;
    const auto length = static_cast<int> (6.0 * rate);
    const auto target = pinkNoise (length, 1);
    writeWav (scratch["quiet.wav"], { scaled (target, 0.05f), scaled (pinkNoise (length, 11), 0.05f) }, rate);
    writeWav (scratch["loud.wav"], { scaled (target, 0.6f), scaled (pinkNoise (length, 11), 0.6f) }, rate);
    writeWav (scratch["mono.wav"], { scaled (target, 0.2f) }, rate);
    writeWav (scratch["dual.wav"], { scaled (target, 0.2f), scaled (target, 0.2f) }, rate);
    writeWav (scratch["source.wav"], { scaled (knownEq (pinkNoise (length, 2), rate), 0.15f), scaled (knownEq (pinkNoise (length, 12), rate), 0.15f) }, rate);
    writeWav (scratch["other.wav"], { scaled (knownEq (pinkNoise (length, 3), rate), 0.02f) }, rate);

    struct Case
    {
        const char* target;
        const char* loudness;
        const char* heardAs;
        double lufs;
    };

    for (const auto& [targetName, loudness, heardAs, lufs] : { Case { "quiet.wav", "match", "quiet.wav", 0.0 }, Case { "loud.wav", "match", "loud.wav", 0.0 },
                                                               Case { "mono.wav", "match", "dual.wav", 0.0 }, Case { "quiet.wav", "-14", nullptr, -14.0 },
                                                               Case { "loud.wav", "-23 LUFS", nullptr, -23.0 } })
    {
        SCOPED_TRACE (juce::String (targetName) + " " + loudness);
        const auto expected = heardAs != nullptr ? measureLoudness (readWav (scratch[heardAs])).lufs : lufs;
        const auto run = runQuillmatch ({ "match", "--target", scratch.path (targetName), "--source", scratch.path ("source.wav"), "--out", scratch.path ("out.wav"), "--loudness", loudness,
                                          "--bits", "32f" });
        ASSERT_EQ (run.exitCode, 0) << run.err;
        EXPECT_TRUE (run.out.contains ("Loudness: ")) << run.out;
        EXPECT_NEAR (measureLoudness (readWav (scratch["out.wav"])).lufs, expected, 0.2);
    }

    const auto batch = runQuillmatch ({ "match", "--target", scratch.path ("loud.wav"), "--source", scratch.path ("source.wav"), scratch.path ("other.wav"), "--out-dir",
                                        scratch.path ("batch"), "--loudness", "match", "--bits", "32f" });
    ASSERT_EQ (batch.exitCode, 0) << batch.err;
    const auto targetLufs = measureLoudness (readWav (scratch["loud.wav"])).lufs;

    for (const auto* name : { "source.wav", "other.wav" })
        EXPECT_NEAR (measureLoudness (readWav (scratch["batch"].getChildFile (name))).lufs, targetLufs, 0.2) << name;
}

// A tone at a quarter of the rate, sampled halfway between its crests,
// peaks 3 dB above its samples: a ceiling on the samples lets the true peak
// through, and --true-peak holds it at 4x oversampling; a loudness the
// ceiling cannot allow is lowered to it, and the run says so.
TEST (CliLoudness, TheTruePeakCeilingHoldsAtFourTimesOversampling)
{
    const ScratchFolder scratch;
    const auto length = static_cast<int> (4.0 * rate);
    std::vector<float> tone (static_cast<size_t> (length));
    const auto noise = pinkNoise (length, 5);

    for (int n = 0; n < length; ++n)
        tone[static_cast<size_t> (n)] = 1.3f * static_cast<float> (std::sin (juce::MathConstants<double>::halfPi * n + juce::MathConstants<double>::pi / 4.0)) + 0.05f * noise[static_cast<size_t> (n)];

    writeWav (scratch["tone.wav"], { tone, tone }, rate, 32);

    const auto matchTone = [&scratch] (juce::StringArray extra)
    {
        juce::StringArray arguments { "match", "--target", scratch.path ("tone.wav"), "--source", scratch.path ("tone.wav"), "--out", scratch.path ("out.wav"), "--bits", "32f", "--ceiling", "-1" };
        arguments.addArray (extra);
        const auto run = runQuillmatch (arguments);
        EXPECT_EQ (run.exitCode, 0) << run.err;
        return std::pair { run, measureLoudness (readWav (scratch["out.wav"])) };
    };

    const auto [samplesRun, samplesOnly] = matchTone ({});
    EXPECT_GT (samplesOnly.truePeakDb, 0.0) << "the fixture's true peak rises above its samples";

    const auto [truePeakRun, held] = matchTone ({ "--true-peak" });
    EXPECT_LE (held.truePeakDb, -1.0 + 0.01);
    EXPECT_GT (held.truePeakDb, -1.2);
    EXPECT_TRUE (truePeakRun.out.contains ("so the true peak stays under -1.0 dBTP")) << truePeakRun.out;

    // Pink noise at -3 LUFS would peak far above -1 dBTP.
    writeWav (scratch["noise.wav"], { scaled (noise, 0.1f), scaled (pinkNoise (length, 6), 0.1f) }, rate, 32);
    const auto loudRun = runQuillmatch ({ "match", "--target", scratch.path ("noise.wav"), "--source", scratch.path ("noise.wav"), "--out", scratch.path ("out.wav"), "--bits", "32f",
                                          "--ceiling", "-1", "--true-peak", "--loudness", "-3" });
    ASSERT_EQ (loudRun.exitCode, 0) << loudRun.err;
    const auto loud = measureLoudness (readWav (scratch["out.wav"]));
    EXPECT_LE (loud.truePeakDb, -1.0 + 0.01);
    EXPECT_LT (loud.lufs, -4.0);
    EXPECT_TRUE (loudRun.err.contains ("--ceiling holds the matched audio")) << loudRun.err;
    EXPECT_TRUE (loudRun.out.contains ("held by --ceiling")) << loudRun.out;
}
