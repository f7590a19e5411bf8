/*
 * Runs the matcher on synthetic audio and checks its exit codes, printed text and written files.
 * All but the help test work in a ScratchFolder of their own: they write WAV files there, pass the
 * paths to runQuillmatch, then read the results back. The source is noise through an EQ whose
 * curve is known, so the right correction is that curve turned upside down. Two tests also drive
 * the plug-in's processor and engine in this process and compare files exactly. The progress bar
 * test calls runMatch directly, because it has to choose whether the console counts as a terminal.
 */
#include "AudioFiles.h"
#include "BandLevels.h"
#include "CliProcess.h"
#include "ProcessorFixture.h"
#include "ScratchFolder.h"
#include "SignalGenerators.h"

#include "cli/MatchJob.h"
#include "files/IrWavFile.h"
#include "files/SpectrumFile.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Quillmatch;

namespace
{
// The default rate for writePair, and the fixed rate at which knownEqDb evaluates the filters. A
// test at another rate has to pass its own to the WAV and EQ helpers.
constexpr double rate = 48000.0;

std::vector<float> silence (int numSamples)
{
    return std::vector<float> (static_cast<size_t> (numSamples), 0.0f);
}

// A stereo target of pink noise and a stereo source of other pink noise
// through a known EQ (+6 dB below 200 Hz, -5 dB at 2 kHz, +4 dB above 8 kHz).
void writePair (const ScratchFolder& scratch, double seconds, double sampleRate = rate)
{
    // Truncates to whole samples: 3 s at 48000 Hz gives 144000, so 143999 is the last valid index
    // in the convolution test below.
    const auto length = static_cast<int> (seconds * sampleRate);
    // The second arguments of the four pinkNoise calls all differ (1, 11, 2, 12), so no two
    // channels hold the same noise. A match therefore has to show in band levels, not in equal
    // samples.
    writeWav (scratch["target.wav"], { pinkNoise (length, 1), pinkNoise (length, 11) }, sampleRate);
    writeWav (scratch["source.wav"], { knownEq (pinkNoise (length, 2), sampleRate), knownEq (pinkNoise (length, 12), sampleRate) }, sampleRate);
}

// The known EQ's gain in dB at a frequency.
double knownEqDb (double hz)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    // The last argument of each filter is a linear gain, not decibels: 2.0 is +6 dB, 0.5623 is -5
    // dB and 1.5849 is +4 dB. Filters in series multiply their magnitudes, so the product is the
    // gain of the whole chain. These values must stay in step with what knownEq applies, or the
    // tests compare against the wrong curve.
    const auto gain = Coefficients::makeLowShelf (rate, 200.0, 0.7f, 2.0f)->getMagnitudeForFrequency (hz, rate)
                      * Coefficients::makePeakFilter (rate, 2000.0, 1.0f, 0.5623f)->getMagnitudeForFrequency (hz, rate)
                      * Coefficients::makeHighShelf (rate, 8000.0, 0.7f, 1.5849f)->getMagnitudeForFrequency (hz, rate);
    // Turns the linear product into decibels. The peak filter alone gives 20 * log10(0.5623),
    // about -5 dB, at 2 kHz, and the shelves add their small share there.
    return 20.0 * std::log10 (gain);
}

// Reads the whole file, header included, so an equality check covers the format fields as well as
// the samples.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}
} // namespace

// Compares third-octave levels channel by channel, since target and source are different noise and
// their samples can't agree. The 20 s of audio steadies the levels of the lowest bands, which hold
// the fewest independent cycles.
TEST (CliEndToEnd, TheMatchedAudioFollowsTheTargetWithinOneDecibelFrom50HzTo15kHz)
{
    const ScratchFolder scratch;
    writePair (scratch, 20.0);

    const auto run = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--out", scratch.path ("out.wav") });
    // Stops the test here on failure, because the reads below need out.wav to exist. The streamed
    // error text shows why the run failed.
    ASSERT_EQ (run.exitCode, 0) << run.err;

    const auto target = readWav (scratch["target.wav"]);
    const auto source = readWav (scratch["source.wav"]);
    const auto out = readWav (scratch["out.wav"]);
    ASSERT_EQ (out.channels.size(), 2u);
    EXPECT_EQ (out.sampleRate, rate);
    EXPECT_EQ (out.bitsPerSample, 24);
    // The output is as long as the source, so the tail that a convolution adds past the end must
    // not be in the file.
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
            // Band 0 is firstBand: 1000 * 2^(-13/3) is 49.6 Hz, and band 13 is 1000 Hz. The cast
            // keeps the sum signed; adding the negative firstBand to a size_t would wrap to a huge
            // number.
            const auto centre = 1000.0 * std::pow (2.0, (firstBand + static_cast<int> (band)) / 3.0);
            EXPECT_NEAR (after[band], expected[band], 1.0) << "channel " << channel << ", band " << centre << " Hz";
            largestErrorBefore = std::max (largestErrorBefore, std::abs (before[band] - expected[band]));
        }

        // Without this check, a matcher that merely copied its input could pass if the source
        // already lay close to the target.
        EXPECT_GT (largestErrorBefore, 4.0) << "the source was not off to begin with";
    }
}

// One row of the format table: the source to make, the option to pass and the samples to expect.
struct FormatCase
{
    double sampleRate;
    int sourceChannels;
    // Null leaves --bits off the command line, so that row tests the default format.
    const char* bitsOption;
    // 32 also stands for floating point in the check below; 16 and 24 are expected to be integer
    // formats.
    int expectedBits;
};

// Adds nothing to the base class; it ties the FormatCase parameter to the suite name that the
// instantiation below refers to.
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

    // Numbers start at 3 because the target's two channels already use 1 and 2, which keeps source
    // and target noise apart.
    for (int channel = 0; channel < c.sourceChannels; ++channel)
        source.push_back (knownEq (pinkNoise (length, 3 + channel), c.sampleRate));

    // The source is written with 16 bits in all cases, so the rows that expect 24 or 32 show that
    // the output's depth doesn't simply follow the source's.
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
    // Band 3 is 1000 * 2^(3/3), or 2000 Hz, where the EQ cuts by about 5 dB. Undoing that has to
    // move the level by more than 3 dB, which proves that the audio was processed as well as
    // converted.
    EXPECT_GT (std::abs (thirdOctaveLevels (out.channels[0], c.sampleRate, 3, 3)[0] - thirdOctaveLevels (source[0], c.sampleRate, 3, 3)[0]), 3.0)
        << "the 2 kHz band was not corrected";
}

// Together the rows cover four sample rates, mono and stereo, the three values of --bits and the
// default. The row without the option and the row with "24" both expect 24 bits.
INSTANTIATE_TEST_SUITE_P (Formats,
                          CliOutputFormat,
                          testing::Values (FormatCase { 48000.0, 2, nullptr, 24 }, FormatCase { 44100.0, 1, "16", 16 },
                                           FormatCase { 96000.0, 2, "32f", 32 }, FormatCase { 22050.0, 1, "24", 24 }));

// The matcher's impulse response, from saved spectra and a set of parameters,
// is byte for byte what the plug-in's export writes from the same spectra and
// the same parameter values.
TEST (CliEndToEnd, TheImpulseResponseIsTheOneThePlugInExports)
{
    const ScratchFolder scratch;
    writePair (scratch, 6.0);

    // No --out here: this run just produces the two spectra, from which both the matcher and the
    // plug-in then build their responses.
    const auto saved = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"),
                                        "--save-target-spectrum", scratch.path ("t.spectrum"), "--save-source-spectrum", scratch.path ("s.spectrum") });
    ASSERT_EQ (saved.exitCode, 0) << saved.err;

    // One set of parameters written twice, as command line text and as the plug-in's own values.
    // Both must mean exactly the same setting, because the resulting files are compared byte for
    // byte.
    struct Settings
    {
        juce::StringArray options;
        std::vector<std::pair<int, float>> values;
    };

    // The first entry is empty on both sides and so compares the defaults. In the second, "35%"
    // pairs with 0.35, and the gains fit 0.5 + dB / 120: -3 dB gives 0.475 and 1.5 dB gives
    // 0.5125. When an option changes, its partner in the other list has to change too.
    const Settings settings[] = {
        { {}, {} },
        { { "--smooth", "35%", "--lows", "109Hz", "--highs", "9.3kHz", "--amount", "80%", "--ir-length", "4096", "--samplerate", "44100",
            "--output-level", "normalized", "--gain-target", "-3dB", "--gain-source", "1.5dB" },
          { { Smooth, 0.35f }, { Lows, 0.5f }, { Highs, 0.5f }, { Amount, 0.8f }, { IrLength, 0.6f }, { Samplerate, 0.0f },
            { OutputLevel, 1.0f }, { GainTarget, 0.475f }, { GainSource, 0.5125f } } },
    };

    std::vector<juce::MemoryBlock> responses;

    for (const auto& setting : settings)
    {
        juce::StringArray arguments { "match", "--target-spectrum", scratch.path ("t.spectrum"), "--source-spectrum", scratch.path ("s.spectrum"), "--ir", scratch.path ("cli-ir.wav") };
        arguments.addArray (setting.options);
        const auto run = runQuillmatch (arguments);
        ASSERT_EQ (run.exitCode, 0) << run.err;

        // A new processor for each setting keeps the values of one round from carrying over into
        // the next.
        auto processor = makeQuietProcessor();
        auto& engine = processor->spectrumController;
        processor->prepareToPlay (rate, 512);

        for (const auto& [index, value] : setting.values)
            setParameter (*processor, index, value);

        processor->reapplyAllParams();
        // The last argument picks the side: false loads the target, true the source. Parameters
        // and both spectra go in before the engine's turn, and the export comes after it.
        ASSERT_TRUE (SpectrumFile::load (scratch["t.spectrum"], engine, false).loaded);
        ASSERT_TRUE (SpectrumFile::load (scratch["s.spectrum"], engine, true).loaded);
        engine.runTurn();
        ASSERT_EQ (IrWavFile::exportIr (engine, scratch["plugin-ir.wav"]), IrWavFile::ExportOutcome::written);

        // Both WAV files are overwritten in the next round, so the bytes are kept in memory for
        // the comparison after the loop.
        responses.push_back (bytesOf (scratch["cli-ir.wav"]));
        EXPECT_EQ (responses.back(), bytesOf (scratch["plugin-ir.wav"]));
    }

    // If both settings gave the same file, the second round would prove nothing about the options
    // being passed on.
    EXPECT_NE (responses[0], responses[1]) << "the parameters made no difference";
}

// The spectra the matcher saves from files are the ones the plug-in captures
// live from the same audio (every window through processBlock and the
// worker's turn), and a spectrum the plug-in saves passes through the matcher
// unchanged.
TEST (CliEndToEnd, SpectraMoveBothWaysBetweenTheMatcherAndThePlugIn)
{
    const ScratchFolder scratch;
    writePair (scratch, 6.0);

    const auto run = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"),
                                      "--save-target-spectrum", scratch.path ("cli-target.spectrum"), "--save-source-spectrum", scratch.path ("cli-source.spectrum") });
    ASSERT_EQ (run.exitCode, 0) << run.err;

    auto processor = makeQuietProcessor();
    auto& engine = processor->spectrumController;
    // The block size equals the hop size, so one processBlock call delivers exactly one hop of
    // audio.
    processor->prepareToPlay (rate, SpectrumController::hopSize);

    // Plays a file into the plug-in hop by hop with capture switched on for one side, and switches
    // it off again at the end, so that the next file doesn't add to this side's spectrum.
    const auto capture = [&] (const juce::File& file, bool intoSource)
    {
        const auto audio = readWav (file);
        juce::AudioBuffer<float> block (2, SpectrumController::hopSize);
        juce::MidiBuffer midi;
        intoSource ? engine.setCaptureSource (true) : engine.setCaptureTarget (true);

        // Takes whole hops only; a remainder shorter than a hop at the end of the file is left
        // out.
        for (size_t start = 0; start + SpectrumController::hopSize <= audio.channels[0].size(); start += SpectrumController::hopSize)
        {
            // The block is refilled on each pass because processBlock works in place and may have
            // overwritten it.
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, audio.channels[static_cast<size_t> (c)].data() + start, SpectrumController::hopSize);

            processor->processBlock (block, midi);
            // Runs the worker's turn by hand after each block, so the capture doesn't depend on
            // the timing of a thread.
            engine.runTurn();
        }

        intoSource ? engine.setCaptureSource (false) : engine.setCaptureTarget (false);
    };

    capture (scratch["target.wav"], false);
    capture (scratch["source.wav"], true);
    // Makes sure that the live capture took in plenty of windows before its spectra are used as
    // the reference.
    ASSERT_GT (engine.targetResponse.blocksProcessed, 100);
    ASSERT_GT (engine.sourceResponse.blocksProcessed, 100);
    // Compares the saved text itself, so a difference in the last printed digit of any value fails
    // too.
    EXPECT_EQ (scratch["cli-target.spectrum"].loadFileAsString(), SpectrumFile::format (static_cast<int> (rate), SpectrumFile::valuesToSave (engine.targetResponse, 1.0f)));
    EXPECT_EQ (scratch["cli-source.spectrum"].loadFileAsString(), SpectrumFile::format (static_cast<int> (rate), SpectrumFile::valuesToSave (engine.sourceResponse, 1.0f)));

    // Saved before the load below, which puts another spectrum into the engine's source side.
    ASSERT_TRUE (SpectrumFile::save (scratch["plugin.spectrum"], static_cast<int> (rate), SpectrumFile::valuesToSave (engine.sourceResponse, 1.0f)));
    // The other direction: a file written by the matcher loads into the plug-in, and its rate
    // agrees with the engine's.
    const auto loaded = SpectrumFile::load (scratch["cli-target.spectrum"], engine, true);
    EXPECT_TRUE (loaded.loaded);
    EXPECT_FALSE (loaded.rateDiffers);

    // A spectrum in and a spectrum out, with no source and no audio output, is a valid run.
    // Comparing the bytes shows that reading and writing again loses nothing.
    const auto back = runQuillmatch ({ "match", "--target-spectrum", scratch.path ("plugin.spectrum"), "--save-target-spectrum", scratch.path ("again.spectrum") });
    ASSERT_EQ (back.exitCode, 0) << back.err;
    EXPECT_EQ (bytesOf (scratch["again.spectrum"]), bytesOf (scratch["plugin.spectrum"]));
}

// Each channel of the matched audio is the source convolved with the
// impulse response, from the first sample on: no latency, whether the
// spectra come from audio or from saved files.
TEST (CliEndToEnd, TheMatchedAudioIsTheSourceThroughTheImpulseResponseWithoutLatency)
{
    const ScratchFolder scratch;
    writePair (scratch, 3.0);

    const auto target = scratch.path ("target.wav");
    const auto source = scratch.path ("source.wav");
    const juce::StringArray fromAudio { "--target", target, "--source", source, "--save-target-spectrum", scratch.path ("t.spectrum"), "--save-source-spectrum", scratch.path ("s.spectrum") };
    // Still names the source WAV, since the audio to be filtered has to come from somewhere even
    // when both spectra are given.
    const juce::StringArray fromSpectra { "--target-spectrum", scratch.path ("t.spectrum"), "--source-spectrum", scratch.path ("s.spectrum"), "--source", source };

    // The order matters: the first run saves the two spectrum files that the second one reads.
    for (const auto& inputs : { fromAudio, fromSpectra })
    {
        auto arguments = inputs;
        arguments.insert (0, "match");
        // Float output keeps the rounding of an integer format out of the sample comparison.
        arguments.addArray ({ "--out", scratch.path ("out.wav"), "--bits", "32f", "--ir", scratch.path ("ir.wav") });
        const auto run = runQuillmatch (arguments);
        ASSERT_EQ (run.exitCode, 0) << run.err;

        // With the default IR Length and Samplerate the exported response is
        // the live one, to 24 bits.
        const auto response = readWav (scratch["ir.wav"]).channels[0];
        const auto in = readWav (scratch["source.wav"]);
        const auto out = readWav (scratch["out.wav"]);
        ASSERT_EQ (response.size(), 8192u);
        ASSERT_EQ (out.channels.size(), 2u);

        for (size_t channel = 0; channel < 2; ++channel)
        {
            // Covers the first samples, where few response values take part; 8191, the first
            // sample that uses all 8192 of them; and 143999, the last sample of the file.
            for (const size_t n : { 0, 1, 63, 64, 1000, 8191, 70000, 143999 })
            {
                double expected = 0.0;

                // Direct convolution, treating the time before the file as silence. For n = 1 it
                // sums response[0] * in[1] and response[1] * in[0]. The test k <= n also keeps the
                // unsigned n - k from wrapping. Any delay in the output would shift it against
                // this sum.
                for (size_t k = 0; k < response.size() && k <= n; ++k)
                    expected += static_cast<double> (response[k]) * in.channels[channel][n - k];

                EXPECT_NEAR (out.channels[channel][n], expected, 1.0e-4) << "channel " << channel << ", sample " << n;
            }
        }
    }
}

// Prepares one file for each kind of trouble, then runs a table of commands that are sound but for
// one argument or input.
TEST (CliEndToEnd, EachBadInputGivesItsMessageAndExitCodeAndWritesNothing)
{
    const ScratchFolder scratch;
    writePair (scratch, 3.0);
    const auto length = static_cast<int> (3.0 * rate);

    writeWav (scratch["target44.wav"], { pinkNoise (static_cast<int> (3.0 * 44100), 5) }, 44100.0);
    writeWav (scratch["silent.wav"], { silence (length), silence (length) }, rate);
    // 16000 samples is just under the window of 16384 that the expected message names.
    writeWav (scratch["short.wav"], { pinkNoise (16000, 6) }, rate);
    writeWav (scratch["three.wav"], { pinkNoise (length, 7), pinkNoise (length, 8), pinkNoise (length, 9) }, rate);
    scratch["text.wav"].replaceWithText ("not audio");
    scratch["garbage.spectrum"].replaceWithText ("48000\r\n1\r\n2");
    // Used as if it were a folder, in the path plain.txt/ir.wav.
    scratch["plain.txt"].replaceWithText ("a file, not a folder");
    // A folder with a WAV file's name, used once as the input and once as the output.
    scratch["folder.wav"].createDirectory();
    // Holds no values that matter here; its 44100 Hz is what must clash with the 48000 Hz source.
    ASSERT_TRUE (SpectrumFile::save (scratch["at44.spectrum"], 44100, {}));

    // The message is a fragment that the error text must contain, so the paths around it may vary
    // from run to run.
    struct Case
    {
        juce::StringArray arguments;
        int exitCode;
        const char* message;
    };

    const auto target = scratch.path ("target.wav");
    const auto source = scratch.path ("source.wav");
    const auto out = scratch.path ("out.wav");
    // Exit codes by group: 2 for a bad option value, 3 for input that can't be read or used, 4 for
    // rates that differ, 5 for audio with nothing to analyse and 6 for an output path that can't
    // be written. In the row with a good --out and a bad --ir, the good file must not appear
    // either.
    const Case cases[] = {
        { { "--target", scratch.path ("missing.wav"), "--source", source, "--out", out }, 3, "missing.wav: no such file" },
        { { "--target", scratch.path ("folder.wav"), "--source", source, "--out", out }, 3, "folder.wav is a folder, not a file" },
        { { "--target", scratch.path ("text.wav"), "--source", source, "--out", out }, 3, "text.wav is not a WAV file this program can read" },
        { { "--target", target, "--source", scratch.path ("three.wav"), "--out", out }, 3, "three.wav has 3 channels; only mono and stereo files" },
        { { "--target-spectrum", scratch.path ("garbage.spectrum"), "--source", source, "--out", out }, 3, "garbage.spectrum is not a spectrum file" },
        { { "--target", scratch.path ("target44.wav"), "--source", source, "--out", out }, 4, "target44.wav is at 44100 Hz but the source" },
        { { "--target", target, "--source", source, "--source-spectrum", scratch.path ("at44.spectrum"), "--out", out }, 4, "at44.spectrum is at 44100 Hz" },
        { { "--target", scratch.path ("silent.wav"), "--source", source, "--out", out }, 5, "nothing in the target" },
        { { "--target", scratch.path ("short.wav"), "--source", source, "--out", out }, 5, "short.wav is shorter than one analysis window (16384 samples" },
        { { "--target", target, "--source", scratch.path ("silent.wav"), "--out", out }, 5, "nothing in the source" },
        { { "--target", target, "--source", source, "--out", scratch.path ("no-folder/out.wav") }, 6, "no-folder does not exist" },
        { { "--target", target, "--source", source, "--out", scratch.path ("folder.wav") }, 6, "folder.wav: it is a folder" },
        { { "--target", target, "--source", source, "--ir", scratch.path ("plain.txt/ir.wav") }, 6, "plain.txt is a file, not a folder" },
        { { "--target", target, "--source", source, "--out", out, "--ir", scratch.path ("no-folder/ir.wav") }, 6, "no-folder does not exist" },
        { { "--target", target, "--source", source, "--out", out, "--lows", "5Hz" }, 2, "'5Hz' is not a Lows setting" },
    };

    // Taken after all the inputs are made and before the first run, so any name that a failed run
    // adds shows up as a difference.
    const auto before = scratch.names();

    for (const auto& c : cases)
    {
        auto arguments = c.arguments;
        arguments.insert (0, "match");
        const auto run = runQuillmatch (arguments);
        const auto line = arguments.joinIntoString (" ");

        EXPECT_EQ (run.exitCode, c.exitCode) << line;
        EXPECT_TRUE (run.err.startsWith ("quillmatch: ") && run.err.contains (c.message)) << line << "\ngave: " << run.err;
        // trimEnd drops the final line break first, so a break found after that means a second
        // line of text.
        EXPECT_EQ (run.err.trimEnd().indexOfChar ('\n'), -1) << "not one line: " << run.err;
        EXPECT_TRUE (run.out.isEmpty()) << line;
        EXPECT_EQ (scratch.names(), before) << line;
    }
}

TEST (CliEndToEnd, QuietPrintsOnlyTheReportWhichFollowsTheInverseOfTheSourcesEq)
{
    const ScratchFolder scratch;
    writePair (scratch, 20.0);

    const auto quiet = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--out", scratch.path ("out.wav"), "--quiet" });
    EXPECT_EQ (quiet.exitCode, 0);
    EXPECT_TRUE (quiet.out.isEmpty()) << quiet.out;
    EXPECT_TRUE (quiet.err.isEmpty()) << quiet.err;

    const auto told = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--out", scratch.path ("out.wav") });
    EXPECT_TRUE (told.out.contains ("Matched audio: " + scratch.path ("out.wav") + " (48000 Hz, stereo, 24-bit, 20.00 s)")) << told.out;
    // The run's output is captured rather than shown on a terminal, so the carriage returns that
    // redraw the bar must be missing.
    EXPECT_FALSE (told.out.containsChar ('\r')) << "a progress bar was drawn into a file";

    // Combines --report with --quiet: the report is the result that was asked for, so it is still
    // printed while the other messages are not.
    const auto report = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--report", "--quiet", "--smooth", "50%" });
    ASSERT_EQ (report.exitCode, 0) << report.err;

    juce::StringArray lines;
    lines.addLines (report.out.trimEnd());
    // The heading and 31 more lines, as many as there are standard third-octave centres from 20 Hz
    // to 20 kHz.
    ASSERT_EQ (lines.size(), 32) << report.out;
    EXPECT_EQ (lines[0], "Correction at 1/3-octave centres");

    const std::pair<const char*, double> centres[] = { { "63 Hz", 63.0 }, { "200 Hz", 200.0 }, { "1000 Hz", 1000.0 }, { "2000 Hz", 2000.0 },
                                                        { "8000 Hz", 8000.0 }, { "12500 Hz", 12500.0 } };

    for (const auto& [name, hz] : centres)
    {
        // The unit is part of the search text, so "200 Hz" can't match the line for 2000 Hz. The
        // capture makes a String of its own from the structured binding.
        const auto found = std::find_if (lines.begin(), lines.end(), [name = juce::String (name)] (const juce::String& l) { return l.trim().startsWith (name); });
        ASSERT_NE (found, lines.end()) << name;
        // Reads the number after the unit and expects the EQ's inverse: where the EQ cuts about 5
        // dB at 2 kHz, the report should say about +5 dB.
        EXPECT_NEAR (found->fromFirstOccurrenceOf (" Hz", false, false).trim().getDoubleValue(), -knownEqDb (hz), 1.0) << *found;
    }
}

// The bar is drawn on a terminal only, and only when there is enough audio to
// wait for.
TEST (CliConsole, DrawsTheProgressBarOnlyOnATerminalForLongRuns)
{
    const ScratchFolder scratch;

    // Writes a fresh pair of the given length, runs the match with string streams for a console,
    // and tells whether a full bar was drawn.
    const auto drawsBar = [&] (double seconds, bool terminal)
    {
        writePair (scratch, seconds);
        std::ostringstream out, err;
        Console console { out, err, terminal };
        MatchRequest request;
        request.target = scratch["target.wav"];
        request.source = scratch["source.wav"];
        request.out = scratch["out.wav"];
        // An empty result means that the run succeeded; a failed run could lack a bar for the
        // wrong reason.
        EXPECT_FALSE (runMatch (request, console).has_value());
        return juce::String (out.str()).contains ("\r[##############################] 100%");
    };

    // The second and third calls each change one condition of the first, the terminal or the
    // length, so each condition is shown to be needed on its own.
    EXPECT_TRUE (drawsBar (12.0, true));
    EXPECT_FALSE (drawsBar (12.0, false));
    EXPECT_FALSE (drawsBar (3.0, true));
}

TEST (CliEndToEnd, DrawsThePlotWithoutADisplay)
{
    const ScratchFolder scratch;
    writePair (scratch, 3.0);

    // Nothing in this suite needs a display, so it can go for all of it.
    unsetenv ("DISPLAY");
    const auto run = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--plot", scratch.path ("plot.png"), "--plot-size", "640x360" });
    ASSERT_EQ (run.exitCode, 0) << run.err;

    const auto image = juce::ImageFileFormat::loadFrom (scratch["plot.png"]);
    // An image that couldn't be loaded has width 0 and stops the test here, before any pixels are
    // counted.
    ASSERT_EQ (image.getWidth(), 640);
    ASSERT_EQ (image.getHeight(), 360);

    // The target is drawn in blue and the source in orange.
    auto bluish = 0, orangeish = 0;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            // The channel values are promoted to int, so the difference can be negative. Greys
            // have nearly equal red and blue and count for neither colour, while blue 200 with red
            // 100 differs by 100 and counts as bluish.
            bluish += pixel.getBlue() - pixel.getRed() > 60 ? 1 : 0;
            orangeish += pixel.getRed() - pixel.getBlue() > 60 ? 1 : 0;
        }
    }

    // More than 640 pixels in an image 640 wide averages over one per column, about what a curve
    // across the whole plot needs.
    EXPECT_GT (bluish, 640);
    EXPECT_GT (orangeish, 640);
}

TEST (CliEndToEnd, HelpListsEveryParameterAndNoCommandIsAUsageError)
{
    const auto help = runQuillmatch ({ "--help" });
    EXPECT_EQ (help.exitCode, 0);

    // The option must be followed by " TEXT", the placeholder for its value, so a mere mention of
    // its name in a description isn't enough.
    for (const auto* option : { "--smooth", "--lows", "--highs", "--amount", "--ir-length", "--samplerate", "--output-level", "--stereo-in",
                                "--gain-target", "--gain-source", "--audition", "--live-fft" })
        EXPECT_TRUE (help.out.contains (juce::String (option) + " TEXT")) << option;

    // An empty command line gives the same exit code, 2, as the bad option value in the table
    // above.
    const auto none = runQuillmatch ({});
    EXPECT_EQ (none.exitCode, 2);
    EXPECT_TRUE (none.err.contains ("no command given"));
}
