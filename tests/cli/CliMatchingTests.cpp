#include "BandLevels.h"
#include "CliFixture.h"
#include "CliProcess.h"

#include <gtest/gtest.h>

using namespace CliFixture;

TEST (CliMatching, TheMatchedAudioFollowsTheTargetWithinOneDecibelFrom50HzTo15kHz)
{
    const ScratchFolder scratch;
    writePair (scratch, 20.0);

    const auto run = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--out", scratch.path ("out.wav") });
    ASSERT_EQ (run.exitCode, 0) << run.err;

    const auto target = readWav (scratch["target.wav"]);
    const auto source = readWav (scratch["source.wav"]);
    const auto out = readWav (scratch["out.wav"]);
    ASSERT_EQ (out.channels.size(), 2u);
    EXPECT_EQ (out.sampleRate, rate);
    EXPECT_EQ (out.bitsPerSample, 24);
    EXPECT_EQ (out.channels[0].size(), source.channels[0].size());

    // Bands centred on 49.6 Hz to 16 kHz: every band from 50 Hz to 15 kHz.
    constexpr int firstBand = -13;
    constexpr int lastBand = 12;

    for (size_t channel = 0; channel < 2; ++channel)
    {
        const auto expected = thirdOctaveLevels (target.channels[channel], rate, firstBand, lastBand);
        const auto before = thirdOctaveLevels (source.channels[channel], rate, firstBand, lastBand);
        const auto after = thirdOctaveLevels (out.channels[channel], rate, firstBand, lastBand);
        auto largestErrorBefore = 0.0;

        for (size_t band = 0; band < expected.size(); ++band)
        {
            const auto centre = 1000.0 * std::pow (2.0, (firstBand + static_cast<int> (band)) / 3.0);
            EXPECT_NEAR (after[band], expected[band], 1.0) << "channel " << channel << ", band " << centre << " Hz";
            largestErrorBefore = std::max (largestErrorBefore, std::abs (before[band] - expected[band]));
        }

        EXPECT_GT (largestErrorBefore, 4.0) << "the source was not off to begin with";
    }
}

// A target recorded at 44.1 kHz, as audio or as a spectrum file saved from
// it, gives a 48 kHz source the correction the same noise recorded at 48 kHz
// gives; the saved spectrum keeps the target's rate. The shape is compared
// relative to 1 kHz: a bin of noise at 44.1 kHz spans fewer hertz and so
// holds 0.37 dB less than one at 48 kHz, which moves the whole curve alike.
TEST (CliMatching, ATargetAtAnotherRateIsConvertedAndMatchesAsWell)
{
    const ScratchFolder scratch;
    writePair (scratch, 20.0);

    // The same recording at 44.1 kHz.
    auto target = readWav (scratch["target.wav"]);

    for (auto& channel : target.channels)
    {
        std::vector<float> resampled (channel.size() * 44100 / 48000 - 200);
        juce::WindowedSincInterpolator().process (48000.0 / 44100.0, channel.data(), resampled.data(), static_cast<int> (resampled.size()));
        channel = std::move (resampled);
    }

    writeWav (scratch["target44.wav"], target.channels, 44100.0);

    const auto source = scratch.path ("source.wav");
    const auto fromAudio = runQuillmatch ({ "match", "--target", scratch.path ("target44.wav"), "--source", source, "--report", "--save-target-spectrum", scratch.path ("t44.spectrum") });
    ASSERT_EQ (fromAudio.exitCode, 0) << fromAudio.err;
    EXPECT_TRUE (fromAudio.out.contains ("target " + scratch.path ("target44.wav") + " at 44100 Hz was converted to the 48000 Hz of the match")) << fromAudio.out;
    EXPECT_TRUE (scratch["t44.spectrum"].loadFileAsString().startsWith ("44100\r\n"));

    const auto fromSpectrum = runQuillmatch ({ "match", "--target-spectrum", scratch.path ("t44.spectrum"), "--source", source, "--report", "--quiet" });
    ASSERT_EQ (fromSpectrum.exitCode, 0) << fromSpectrum.err;
    const auto at48 = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", source, "--report", "--quiet" });
    ASSERT_EQ (at48.exitCode, 0) << at48.err;

    const auto relative = [] (const juce::String& report, double hz)
    {
        return reportedCorrectionDb (report, juce::String (hz, 0) + " Hz") - reportedCorrectionDb (report, "1000 Hz");
    };

    EXPECT_NEAR (reportedCorrectionDb (fromAudio.out, "1000 Hz"), reportedCorrectionDb (at48.out, "1000 Hz"), 0.5);

    for (const auto hz : { 63.0, 200.0, 2000.0, 5000.0, 8000.0, 12500.0, 16000.0 })
    {
        EXPECT_NEAR (relative (fromAudio.out, hz), relative (at48.out, hz), 0.3) << hz << " Hz";
        EXPECT_NEAR (relative (fromSpectrum.out, hz), relative (at48.out, hz), 0.3) << hz << " Hz";
    }
}

struct FormatCase
{
    double sampleRate;
    int sourceChannels;
    const char* bitsOption;
    int expectedBits;
};

// The case as the test's name shows it.
void PrintTo (const FormatCase& c, std::ostream* out)
{
    *out << c.sampleRate << " Hz, " << c.sourceChannels << " channels, bits option "
         << (c.bitsOption == nullptr ? "absent" : c.bitsOption) << ", " << c.expectedBits << " bits";
}

class CliOutputFormat : public testing::TestWithParam<FormatCase>
{
};

TEST_P (CliOutputFormat, KeepsTheSourcesRateAndChannelsAndWritesTheRequestedSamples)
{
    const auto c = GetParam();
    const ScratchFolder scratch;
    const auto length = static_cast<int> (3.0 * c.sampleRate);
    writeWav (scratch["target.wav"], { pinkNoise (length, 1), pinkNoise (length, 2) }, c.sampleRate);

    std::vector<std::vector<float>> source;

    for (int channel = 0; channel < c.sourceChannels; ++channel)
        source.push_back (knownEq (pinkNoise (length, 3 + channel), c.sampleRate));

    writeWav (scratch["source.wav"], source, c.sampleRate, 16);

    juce::StringArray arguments { "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--out", scratch.path ("out.wav") };

    if (c.bitsOption != nullptr)
        arguments.addArray ({ "--bits", c.bitsOption });

    const auto run = runQuillmatch (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.err;

    const auto out = readWav (scratch["out.wav"]);
    EXPECT_EQ (out.sampleRate, c.sampleRate);
    ASSERT_EQ (static_cast<int> (out.channels.size()), c.sourceChannels);
    EXPECT_EQ (out.bitsPerSample, c.expectedBits);
    EXPECT_EQ (out.floatingPoint, c.expectedBits == 32);
    EXPECT_EQ (static_cast<int> (out.channels[0].size()), length);
    // The bell the source went through is undone: the 2 kHz band rises
    // against the 630 Hz band, where the known EQ does next to nothing.
    const auto change = [&] (int band)
    { return thirdOctaveLevels (out.channels[0], c.sampleRate, band, band)[0] - thirdOctaveLevels (source[0], c.sampleRate, band, band)[0]; };
    EXPECT_GT (change (3) - change (-2), 3.0) << "the 2 kHz band was not corrected";
}

INSTANTIATE_TEST_SUITE_P (Formats,
                          CliOutputFormat,
                          testing::Values (FormatCase { 48000.0, 2, nullptr, 24 }, FormatCase { 44100.0, 1, "16", 16 },
                                           FormatCase { 96000.0, 2, "32f", 32 }, FormatCase { 22050.0, 1, "24", 24 }));

// Each channel of the matched audio is the source convolved with the
// impulse response, from the first sample on: no latency, whether the
// spectra come from audio or from saved files.
TEST (CliMatching, TheMatchedAudioIsTheSourceThroughTheImpulseResponseWithoutLatency)
{
    const ScratchFolder scratch;
    writePair (scratch, 3.0);

    const auto target = scratch.path ("target.wav");
    const auto source = scratch.path ("source.wav");
    const juce::StringArray fromAudio { "--target", target, "--source", source, "--save-target-spectrum", scratch.path ("t.spectrum"), "--save-source-spectrum", scratch.path ("s.spectrum") };
    const juce::StringArray fromSpectra { "--target-spectrum", scratch.path ("t.spectrum"), "--source-spectrum", scratch.path ("s.spectrum"), "--source", source };

    for (const auto& inputs : { fromAudio, fromSpectra })
    {
        auto arguments = inputs;
        arguments.insert (0, "match");
        arguments.addArray ({ "--out", scratch.path ("out.wav"), "--bits", "32f", "--ir", scratch.path ("ir.wav") });
        const auto run = runQuillmatch (arguments);
        ASSERT_EQ (run.exitCode, 0) << run.err;

        // With the default IR Length and Samplerate the exported response is
        // the live one (written in the --bits asked for, 32-bit float).
        const auto response = readWav (scratch["ir.wav"]).channels[0];
        const auto in = readWav (scratch["source.wav"]);
        const auto out = readWav (scratch["out.wav"]);
        ASSERT_EQ (response.size(), 8192u);
        ASSERT_EQ (out.channels.size(), 2u);

        for (size_t channel = 0; channel < 2; ++channel)
        {
            for (const size_t n : { 0, 1, 63, 64, 1000, 8191, 70000, 143999 })
            {
                double expected = 0.0;

                for (size_t k = 0; k < response.size() && k <= n; ++k)
                    expected += static_cast<double> (response[k]) * in.channels[channel][n - k];

                EXPECT_NEAR (out.channels[channel][n], expected, 1.0e-4) << "channel " << channel << ", sample " << n;
            }
        }
    }
}

// A correction whose response peaks above full scale (a 12 dB boost) goes
// into --ir as 32-bit float unless --bits asks otherwise; an integer format
// asked for is kept, with a warning naming the peak.
TEST (CliMatching, AnIrThatWouldClipIsFloatUnlessBitsSaysOtherwise)
{
    const ScratchFolder scratch;
    writePair (scratch, 4.0);

    struct Case
    {
        const char* bits;
        int bitsPerSample;
        bool floatingPoint;
        bool warned;
    };

    const Case table[] = { { nullptr, 32, true, false }, { "32f", 32, true, false }, { "24", 24, false, true }, { "16", 16, false, true } };

    for (const auto& c : table)
    {
        SCOPED_TRACE (c.bits == nullptr ? "no --bits" : c.bits);
        juce::StringArray arguments { "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--gain-target", "12dB",
                                      "--ir", scratch.path ("ir.wav") };

        if (c.bits != nullptr)
            arguments.addArray ({ "--bits", c.bits });

        const auto run = runQuillmatch (arguments);
        ASSERT_EQ (run.exitCode, 0) << run.err;

        const auto ir = readWav (scratch["ir.wav"]);
        EXPECT_EQ (ir.bitsPerSample, c.bitsPerSample);
        EXPECT_EQ (ir.floatingPoint, c.floatingPoint);
        auto peak = 0.0f;

        for (const auto sample : ir.channels[0])
            peak = std::max (peak, std::abs (sample));

        EXPECT_EQ (peak > 1.0f, c.floatingPoint) << peak;
        EXPECT_EQ (run.err.contains ("the impulse response peaks at +") && run.err.contains ("clipped in the " + juce::String (c.bitsPerSample) + "-bit file"), c.warned) << run.err;

        if (c.bits == nullptr)
        {
            EXPECT_TRUE (run.out.contains ("32-bit float mono, as it peaks at +")) << run.out;
        }
    }
}
