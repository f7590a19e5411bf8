#include "BandLevels.h"
#include "CliFixture.h"
#include "CliProcess.h"
#include "LoudnessReading.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace CliFixture;

namespace
{
constexpr double tiltDbPerOctave = -1.5;

double tiltDb (double hz)
{
    return tiltDbPerOctave * std::log2 (hz / 1000.0);
}

std::vector<float> monoMix (const AudioFile& file)
{
    std::vector<float> mix (file.channels[0].size());

    for (const auto& channel : file.channels)
        for (size_t i = 0; i < mix.size(); ++i)
            mix[i] += channel[i];

    return mix;
}

double centreOf (int band)
{
    return 1000.0 * std::exp2 (band / 3.0);
}

// The mono mix's power per hertz in each 1/3-octave band from 80 Hz to
// 8 kHz, in dB.
std::vector<double> densities (const AudioFile& file)
{
    auto levels = thirdOctaveLevels (monoMix (file), file.sampleRate, -11, 9, 65536);

    for (size_t n = 0; n < levels.size(); ++n)
        levels[n] -= 10.0 * std::log10 (centreOf (static_cast<int> (n) - 11));

    return levels;
}

} // namespace

// Pink noise through the known EQ, matched to a tilt given as REW text, as a
// CSV or as a slope, comes out with that tilt: every 1/3-octave band from
// 80 Hz to 8 kHz within 0.3 dB of the straight line (below, the response's
// length limits the lowest octave as for any target), at the source's
// loudness within 0.5 LU.
TEST (CliTargetCurve, TheSourceTakesTheCurvesShapeAndKeepsItsPower)
{
    const ScratchFolder scratch;
    writePair (scratch, 20.0);
    ASSERT_TRUE (scratch["tilt.frd"].replaceWithText ("* a tilt of -1.5 dB per octave\n* Freq(Hz) SPL(dB) Phase(degrees)\n10 " + juce::String (tiltDb (10.0)) + " 0\n40000 "
                                                      + juce::String (tiltDb (40000.0)) + " 0\n"));
    ASSERT_TRUE (scratch["tilt.csv"].replaceWithText ("frequency,raw\n10," + juce::String (tiltDb (10.0)) + "\n1000,0\n40000," + juce::String (tiltDb (40000.0)) + "\n"));
    const auto source = readWav (scratch["source.wav"]);

    for (const auto& target : { juce::StringArray { "--target-curve", scratch.path ("tilt.frd") }, juce::StringArray { "--target-curve", scratch.path ("tilt.csv") },
                                juce::StringArray { "--target-slope", juce::String (tiltDbPerOctave) } })
    {
        SCOPED_TRACE (target.joinIntoString (" "));
        juce::StringArray arguments { "match", "--source", scratch.path ("source.wav"), "--out", scratch.path ("out.wav"), "--bits", "32f", "--smooth", "30%" };
        arguments.addArray (target);
        const auto run = runQuillmatch (arguments);
        ASSERT_EQ (run.exitCode, 0) << run.err;

        const auto out = readWav (scratch["out.wav"]);
        const auto measured = densities (out);
        std::vector<double> offTilt;

        for (size_t n = 0; n < measured.size(); ++n)
            offTilt.push_back (measured[n] - tiltDb (centreOf (static_cast<int> (n) - 11)));

        const auto mean = std::accumulate (offTilt.begin(), offTilt.end(), 0.0) / static_cast<double> (offTilt.size());

        for (size_t n = 0; n < offTilt.size(); ++n)
            EXPECT_NEAR (offTilt[n], mean, 0.3) << "band " << centreOf (static_cast<int> (n) - 11) << " Hz";

        EXPECT_NEAR (measureLoudness (out).lufs, measureLoudness (source).lufs, 0.5);
    }
}

// A curve that cannot stand as a target is refused, naming the file and why.
TEST (CliTargetCurve, ACurveThatIsNoCurveIsRefusedSayingWhy)
{
    const ScratchFolder scratch;
    writePair (scratch, 2.0);

    for (const auto& [text, reason] : { std::pair { "100 0\n", "holds fewer than two points" }, std::pair { "* only words\n", "holds fewer than two points" },
                                        std::pair { "100 0\n50 1\n", "goes down in frequency at line 2" }, std::pair { "0 0\n100 1\n", "holds a frequency of '0' at line 1" },
                                        std::pair { "100 0\n200 nan\n", "holds no level after the frequency at line 2" },
                                        std::pair { "100 0\n200 -300\n", "holds a level of '-300' dB at line 2" },
                                        std::pair { "100 0\n1.2.3 4\n", "holds '1.2.3' at line 2, which is not a number" },
                                        std::pair { "100 0\n200 --3\n", "holds '--3' at line 2, which is not a number" },
                                        std::pair { "frequency,raw\n20,0,0\n100,1,0\n", "holds 3 fields at line 2 where a CSV curve holds a frequency and a level" } })
    {
        SCOPED_TRACE (text);
        ASSERT_TRUE (scratch["curve.frd"].replaceWithText (text));
        const auto run = runQuillmatch ({ "match", "--target-curve", scratch.path ("curve.frd"), "--source", scratch.path ("source.wav"), "--out", scratch.path ("out.wav") });
        EXPECT_EQ (run.exitCode, 3);
        EXPECT_TRUE (run.err.contains ("the target curve " + scratch.path ("curve.frd") + " " + reason)) << run.err;
        EXPECT_FALSE (scratch["out.wav"].exists());
    }
}
