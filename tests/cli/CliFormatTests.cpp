/*
 * Runs the matcher as a separate command and checks that file formats change nothing but the
 * container. The first test encodes one decoded target in several formats and compares the
 * correction each run reports with that of the WAV run. The second writes the same match under
 * several extensions, compares the decoded samples with the WAV output, then checks that refused
 * requests leave the folder as it was.
 */
#include "CliFixture.h"
#include "CliProcess.h"

#include <gtest/gtest.h>
#include <sndfile.h>

using namespace CliFixture;

// A target in any format the decoder reads gives the correction its WAV
// original gives: the same within 0.05 dB up to 8 kHz when the format is
// lossless, within 1 dB up to 5 kHz when it is lossy (the encoders shape
// the noise above).
TEST (CliFormats, ATargetInAnyFormatGivesTheCorrectionOfItsWavOriginal)
{
    const ScratchFolder scratch;
    writePair (scratch, 10.0);
    const auto target = readWav (scratch["target.wav"]);
    const auto source = scratch.path ("source.wav");

    // The yardstick for every case below, so a failure here ends the test before anything is
    // compared with it.
    const auto reference = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", source, "--report", "--quiet" });
    ASSERT_EQ (reference.exitCode, 0) << reference.err;

    struct Case
    {
        const char* name;
        int format;
        double tolerance;
        double highestHz;
    };

    const Case cases[] = {
        { "target.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 0.05, 8000.0 },
        { "target.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 0.05, 8000.0 },
        { "target-double.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 0.05, 8000.0 },
        { "target.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1.0, 5000.0 },
        { "target.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1.0, 5000.0 },
    };

    for (const auto& c : cases)
    {
        // Encoded from the samples read back from target.wav, not from fresh noise, so a
        // difference in the correction can only come from the format.
        writeEncoded (scratch[c.name], target.channels, static_cast<int> (rate), c.format);
        const auto run = runQuillmatch ({ "match", "--target", scratch.path (c.name), "--source", source, "--report", "--quiet" });
        ASSERT_EQ (run.exitCode, 0) << c.name << ": " << run.err;

        for (const auto hz : { 63.0, 200.0, 1000.0, 2000.0, 5000.0, 8000.0 })
        {
            // The limit itself is still compared: with 5000 Hz, the lossy cases check 63 to 5000
            // Hz and skip only 8000 Hz.
            if (hz > c.highestHz)
                continue;

            const auto centre = juce::String (hz, 0) + " Hz";
            // A line absent from either report reads as NaN, which is near nothing, so it fails
            // here too.
            EXPECT_NEAR (reportedCorrectionDb (run.out, centre), reportedCorrectionDb (reference.out, centre), c.tolerance) << c.name << " at " << centre;
        }
    }
}

// The matched audio's file type follows --out's extension; one the matcher
// does not write is a usage error, never a WAV under another name.
TEST (CliFormats, TheOutputFollowsTheExtension)
{
    const ScratchFolder scratch;
    writePair (scratch, 3.0);
    const juce::StringArray match { "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav") };

    auto wav = match;
    wav.addArray ({ "--out", scratch.path ("out.wav") });
    ASSERT_EQ (runQuillmatch (wav).exitCode, 0);
    const auto expected = readWav (scratch["out.wav"]);

    // The last name covers both the short extension and upper case.
    for (const auto* name : { "out.flac", "out.aiff", "OUT.AIF" })
    {
        auto arguments = match;
        arguments.addArray ({ "--out", scratch.path (name) });
        const auto run = runQuillmatch (arguments);
        ASSERT_EQ (run.exitCode, 0) << name << ": " << run.err;

        const auto written = readDecoded (scratch[name]);
        ASSERT_EQ (written.channels.size(), 2u) << name;
        EXPECT_EQ (written.sampleRate, rate) << name;
        ASSERT_EQ (written.channels[0].size(), expected.channels[0].size()) << name;

        auto largest = 0.0f;

        for (size_t c = 0; c < 2; ++c)
            for (size_t n = 0; n < written.channels[c].size(); ++n)
                largest = std::max (largest, std::abs (written.channels[c][n] - expected.channels[c][n]));

        // Full scale is 2^23 = 8388608 steps at 24 bits, so this allows two steps, about 2.4e-7.
        EXPECT_LE (largest, 2.0f / 8388608.0f) << name;
    }

    // Taken after the successful runs, so their outputs count as already there.
    const auto before = scratch.names();

    // The last case has a valid extension but asks for floating-point samples, which FLAC cannot
    // hold.
    for (const auto& [name, bits, message] : { std::tuple { "out.mp3", "24", "is written as .wav, .flac or .aiff" },
                                               std::tuple { "out", "24", "is written as .wav, .flac or .aiff" },
                                               std::tuple { "out.flac", "32f", "cannot go in a FLAC file" } })
    {
        auto arguments = match;
        arguments.addArray ({ "--out", scratch.path (name), "--bits", bits });
        const auto run = runQuillmatch (arguments);
        EXPECT_EQ (run.exitCode, 2) << name;
        EXPECT_TRUE (run.err.contains (message)) << run.err;
    }

    EXPECT_EQ (scratch.names().joinIntoString (", "), before.joinIntoString (", "));
}
