/*
 * Runs the command-line matcher and the plug-in's own classes on the same audio and compares what
 * each gives: impulse responses, saved spectra, matched audio. The matcher runs as a separate
 * process and leaves its results in a scratch folder; the plug-in side runs inside the test,
 * through a processor and its spectrum controller. Spectrum files are the bridge: one matcher run
 * saves them, then a later run and the plug-in's engine both load them, so the two sides start
 * from identical numbers. Files and spectra are compared exactly, rendered audio to within -110 dB
 * of its peak.
 */
#include "CliFixture.h"
#include "CliProcess.h"
#include "ProcessorFixture.h"

#include "cli/OfflineCapture.h"
#include "engine/ConvolverPair.h"
#include "files/IrWavFile.h"
#include "files/SpectrumFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>

using namespace CliFixture;
using namespace Quillmatch;

namespace
{
// Writes the pair, saves its spectra, and matches the source from them into
// matched.wav as 32-bit float, with the options given.
void matchFromSavedSpectra (const ScratchFolder& scratch, const juce::StringArray& options)
{
    writePair (scratch, 6.0);

    // This run writes no audio, only the two spectra. Matching from files in the second run means
    // the matcher and the plug-in later read the same rounded values.
    const auto saved = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--save-target-spectrum",
                                        scratch.path ("t.spectrum"), "--save-source-spectrum", scratch.path ("s.spectrum") });
    // A failed ASSERT here returns from this helper only, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_EQ (saved.exitCode, 0) << saved.err;

    // Both sides of the match come from the spectra, so --source here only names the audio to be
    // filtered.
    juce::StringArray arguments { "match", "--target-spectrum", scratch.path ("t.spectrum"), "--source-spectrum", scratch.path ("s.spectrum"), "--source",
                                  scratch.path ("source.wav"), "--out", scratch.path ("matched.wav"), "--bits", "32f" };
    arguments.addArray (options);
    const auto run = runQuillmatch (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.err;
}

// Needs t.spectrum and s.spectrum in the scratch folder, so a matcher run that saves them has to
// come first. The caller still has to run an engine turn afterwards before it uses the impulse
// response.
void loadSavedSpectra (const ScratchFolder& scratch, MatchingCore& engine)
{
    ASSERT_TRUE (SpectrumFile::load (scratch["t.spectrum"], engine, Quillmatch::Side::target).loaded);
    ASSERT_TRUE (SpectrumFile::load (scratch["s.spectrum"], engine, Quillmatch::Side::source).loaded);
}
} // namespace

// The matcher's impulse response, from saved spectra and a set of parameters,
// is byte for byte what the plug-in's export writes from the same spectra and
// the same parameter values.
TEST (CliPlugInParity, TheImpulseResponseIsTheOneThePlugInExports)
{
    const ScratchFolder scratch;
    writePair (scratch, 6.0);

    const auto saved = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"),
                                        "--save-target-spectrum", scratch.path ("t.spectrum"), "--save-source-spectrum", scratch.path ("s.spectrum") });
    ASSERT_EQ (saved.exitCode, 0) << saved.err;

    // One set of parameters told twice, as the matcher's options and as the plug-in's parameter
    // values. The two must be kept in step by hand: a row changed on one side only fails the byte
    // comparison.
    struct Settings
    {
        juce::StringArray options;
        // Parameter index and normalised value, from 0 to 1, as setParameter takes them.
        std::vector<std::pair<int, float>> values;
    };

    // The gains fit 0.5 + dB / 120: -3 dB gives 0.475 and 1.5 dB gives 0.5125. The two limits fit
    // dB / 24: 3 dB gives 0.125 and 1.5 dB gives 0.0625. The first row leaves every parameter at
    // its default and serves as the reference for the other two.
    const Settings settings[] = {
        { {}, {} },
        { { "--smooth", "35%", "--lows", "109Hz", "--highs", "9.3kHz", "--amount", "80%", "--ir-length", "4096", "--samplerate", "44100",
            "--output-level", "normalized", "--gain-target", "-3dB", "--gain-source", "1.5dB" },
          { { Smooth, 0.35f }, { Lows, 0.5f }, { Highs, 0.5f }, { Amount, 0.8f }, { IrLength, 0.6f }, { Samplerate, 0.0f }, { OutputLevel, 1.0f }, { GainTarget, 0.475f }, { GainSource, 0.5125f } } },
        { { "--max-boost", "3", "--max-cut", "1.5" }, { { MaxBoost, 0.125f }, { MaxCut, 0.0625f } } },
    };

    // Each pass overwrites cli-ir.wav, so the bytes are kept here for the comparison between
    // settings after the loop.
    std::vector<juce::MemoryBlock> responses;

    for (const auto& setting : settings)
    {
        juce::StringArray arguments { "match", "--target-spectrum", scratch.path ("t.spectrum"), "--source-spectrum", scratch.path ("s.spectrum"), "--ir", scratch.path ("cli-ir.wav") };
        arguments.addArray (setting.options);
        const auto run = runQuillmatch (arguments);
        ASSERT_EQ (run.exitCode, 0) << run.err;

        // A fresh processor for each setting, so no parameter value carries over from the row
        // before.
        auto processor = makeQuietProcessor();
        auto& engine = processor->spectrumController;
        processor->prepareToPlay (rate, 512);

        for (const auto& [index, value] : setting.values)
            setParameter (*processor, index, value);

        // The order matters from here on: the parameters are set and applied, then the spectra are
        // loaded, then one worker turn runs, and only then is the response exported.
        processor->reapplyAllParams();
        ASSERT_NO_FATAL_FAILURE (loadSavedSpectra (scratch, engine));
        engine.runTurn();
        ASSERT_EQ (IrWavFile::exportIr (engine, scratch["plugin-ir.wav"]).outcome, IrWavFile::ExportOutcome::written);

        responses.push_back (bytesOf (scratch["cli-ir.wav"]));
        EXPECT_EQ (responses.back(), bytesOf (scratch["plugin-ir.wav"]));
    }

    // Without these two checks the test would also pass if both programs ignored their parameters,
    // since equal defaults would still match byte for byte.
    EXPECT_NE (responses[0], responses[1]) << "the parameters made no difference";
    EXPECT_NE (responses[0], responses[2]) << "the limits made no difference";
}

namespace
{
// Plays a file through the processor in hop-sized blocks with one worker
// turn after each, so the live capture analyses every window.
void captureLive (MarlowickAudioProcessor& processor, const juce::File& file, bool intoSource)
{
    auto& engine = processor.spectrumController;
    const auto audio = readWav (file);
    // Always two channels, so the file must be stereo with channels of equal length.
    juce::AudioBuffer<float> block (2, SpectrumController::hopSize);
    juce::MidiBuffer midi;
    intoSource ? engine.setCapture (Quillmatch::Side::source, true) : engine.setCapture (Quillmatch::Side::target, true);

    // Only whole hops are played: a file of 2.5 hops gives two blocks and its last half hop is
    // left out.
    for (size_t start = 0; start + SpectrumController::hopSize <= audio.channels[0].size(); start += SpectrumController::hopSize)
    {
        // The block is filled again on every pass because processBlock works in place and may have
        // replaced its samples.
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, audio.channels[static_cast<size_t> (c)].data() + start, SpectrumController::hopSize);

        processor.processBlock (block, midi);
        engine.runTurn();
    }

    // Capture ends here so that a following call for the other side does not go on feeding this
    // one.
    intoSource ? engine.setCapture (Quillmatch::Side::source, false) : engine.setCapture (Quillmatch::Side::target, false);
}

// Gives the text a live response would have as a spectrum file, through the same valuesToSave as
// the real save below, so a capture can be compared with the matcher's file as a string. The rate
// written is the test's own, which suits only a processor prepared at that rate.
juce::String savedText (const FrequencyResponse& response)
{
    return SpectrumFile::format (static_cast<int> (rate), SpectrumFile::valuesToSave (response, 1.0f));
}
} // namespace

// The spectra the matcher saves from files are the ones the plug-in captures
// live from the same audio, with either Stereo In setting, and the plug-in
// loads them; a spectrum the plug-in saves passes through the matcher
// unchanged.
TEST (CliPlugInParity, SpectraMoveBothWaysBetweenTheMatcherAndThePlugIn)
{
    const ScratchFolder scratch;
    writePair (scratch, 6.0);

    // Each pair holds the matcher's word for the setting and the plug-in's parameter value for it.
    for (const auto& [stereoIn, value] : { std::pair { "Stereo", 1.0f }, std::pair { "Mono", 0.0f } })
    {
        SCOPED_TRACE (stereoIn);
        const auto run = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--stereo-in", stereoIn,
                                          "--save-target-spectrum", scratch.path ("cli-target.spectrum"), "--save-source-spectrum", scratch.path ("cli-source.spectrum") });
        ASSERT_EQ (run.exitCode, 0) << run.err;

        auto processor = makeQuietProcessor();
        auto& engine = processor->spectrumController;
        // The block size is the one captureLive plays.
        processor->prepareToPlay (rate, SpectrumController::hopSize);
        setParameter (*processor, StereoIn, value);

        // One side at a time: the target's capture is switched off again before the source is
        // played.
        captureLive (*processor, scratch["target.wav"], false);
        captureLive (*processor, scratch["source.wav"], true);
        // Makes sure there is a real capture on both sides before the texts are compared, so that
        // a run that analysed next to nothing cannot count as agreement.
        ASSERT_GT (engine.targetResponse.blocksProcessed, 100);
        ASSERT_GT (engine.sourceResponse.blocksProcessed, 100);
        EXPECT_EQ (scratch["cli-target.spectrum"].loadFileAsString(), savedText (engine.targetResponse));
        EXPECT_EQ (scratch["cli-source.spectrum"].loadFileAsString(), savedText (engine.sourceResponse));

        // Saved before the load below, which puts another spectrum into the source side. Each pass
        // overwrites the file, so the one left after the loop is from the Mono pass.
        ASSERT_TRUE (SpectrumFile::save (scratch["plugin.spectrum"], static_cast<int> (rate), SpectrumFile::valuesToSave (engine.sourceResponse, 1.0f)));
        // The matcher's target spectrum goes into the source side: a spectrum file is not tied to
        // the side it was captured for.
        const auto loaded = SpectrumFile::load (scratch["cli-target.spectrum"], engine, Quillmatch::Side::source);
        EXPECT_TRUE (loaded.loaded);
        EXPECT_FALSE (loaded.rateDiffers);
    }

    // With no audio and no source this run only reads the spectrum and writes it again, so a
    // difference in the bytes could only come from the matcher's parsing or formatting.
    const auto back = runQuillmatch ({ "match", "--target-spectrum", scratch.path ("plugin.spectrum"), "--save-target-spectrum", scratch.path ("again.spectrum") });
    ASSERT_EQ (back.exitCode, 0) << back.err;
    EXPECT_EQ (bytesOf (scratch["again.spectrum"]), bytesOf (scratch["plugin.spectrum"]));
}

// A file analysed in the plug-in ("Analyse Audio File...") and in the matcher
// gives the same spectrum, bit for bit, with Stereo In either way.
TEST (CliPlugInParity, AFileAnalysedInThePlugInIsTheMatchersSpectrum)
{
    const ScratchFolder scratch;
    writePair (scratch, 6.0);

    for (const auto stereoIn : { 0.0f, 1.0f })
    {
        auto processor = makeQuietProcessor();
        setParameter (*processor, StereoIn, stereoIn);
        processor->fileAnalysis.start (scratch["target.wav"], Quillmatch::Side::target);

        // The analysis runs in the background, so the test polls it, for at least 20 s at most
        // (4000 tries of 5 ms).
        for (int i = 0; i < 4000 && processor->fileAnalysis.isRunningFor (Quillmatch::Side::target); ++i)
            juce::Thread::sleep (5);

        // Tells a finished analysis from a wait that ran out; the response must not be read while
        // it is still being made.
        ASSERT_FALSE (processor->fileAnalysis.isRunningFor (Quillmatch::Side::target));

        // The matcher's side runs inside the test here, through captureFile on an engine of its
        // own, which gives access to the raw magnitudes and not just to the rounded text of a
        // spectrum file.
        SpectrumController engine (false);

        // Copies every parameter, so the engines differ in nothing but the path the audio takes.
        // The values are atomics, hence load and store.
        for (size_t index = 0; index < engine.paramValues.size(); ++index)
            engine.paramValues[index].store (processor->spectrumController.paramValues[index].load());

        // Called once all the values are in place, so the engine takes up the whole set before the
        // capture starts.
        engine.ReapplyAllParams();
        auto opened = AudioInput::open (scratch["target.wav"], "target");
        // If the file could not be opened, std::get throws and the test fails here.
        auto& input = *std::get<std::unique_ptr<AudioInput>> (opened);
        Progress progress (std::cout, false, 0);
        ASSERT_TRUE (std::holds_alternative<Quillmatch::RecordingAnalysis> (captureFile ({ engine }, input, Quillmatch::Side::target, progress)));

        const auto& inPlugIn = processor->spectrumController.targetResponse;
        EXPECT_EQ (inPlugIn.blocksProcessed, engine.targetResponse.blocksProcessed) << "Stereo In " << stereoIn;
        EXPECT_EQ (inPlugIn.sampleRate, engine.targetResponse.sampleRate);
        // Has to be fatal: the memcmp below reads this many floats from both arrays.
        ASSERT_EQ (inPlugIn.magnitudes.size(), engine.targetResponse.magnitudes.size());
        // Compares bits, not values, so even 0.0 against -0.0 counts as a difference.
        EXPECT_EQ (std::memcmp (inPlugIn.magnitudes.data(), engine.targetResponse.magnitudes.data(), sizeof (float) * inPlugIn.magnitudes.size()), 0) << "Stereo In " << stereoIn;
    }
}

// The matched audio is the source through the convolvers the plug-in runs on
// the same impulse response, fed in host-sized blocks: equal to within float
// rounding, with no offset, across the matcher's own block boundaries.
TEST (CliPlugInParity, TheMatchedAudioIsWhatThePlugInsConvolversPlay)
{
    const ScratchFolder scratch;
    ASSERT_NO_FATAL_FAILURE (matchFromSavedSpectra (scratch, {}));

    auto processor = makeQuietProcessor();
    auto& engine = processor->spectrumController;
    processor->prepareToPlay (rate, 512);
    ASSERT_NO_FATAL_FAILURE (loadSavedSpectra (scratch, engine));
    // The turn comes after the load and before liveIr is read, so the convolvers below get the
    // response of these spectra.
    engine.runTurn();

    const auto pair = makeConvolverPair (engine.liveIr);
    ASSERT_TRUE (pair->ready);
    const auto source = readWav (scratch["source.wav"]);
    const auto matched = readWav (scratch["matched.wav"]);
    ASSERT_EQ (matched.channels.size(), 2u);
    // Equal lengths let the loop below index the matched file with the source's positions.
    ASSERT_EQ (matched.channels[0].size(), source.channels[0].size());

    std::vector<float> played (512);
    double peak = 0.0, worst = 0.0;

    for (size_t c = 0; c < 2; ++c)
    {
        auto& convolver = c == 0 ? pair->leftConvolver : pair->rightConvolver;
        const auto& in = source.channels[c];

        // Six seconds at 48 kHz are 288000 samples: 562 blocks of 512 and a last one of 256. The
        // blocks go in order, since a convolver carries the tail of earlier input into later
        // output.
        for (size_t start = 0; start < in.size(); start += played.size())
        {
            const auto length = std::min (played.size(), in.size() - start);
            convolver.process (in.data() + start, played.data(), length);

            for (size_t n = 0; n < length; ++n)
            {
                peak = std::max (peak, std::abs (static_cast<double> (played[n])));
                worst = std::max (worst, std::abs (static_cast<double> (played[n]) - matched.channels[c][start + n]));
            }
        }
    }

    // Rules out silence, which would agree with anything, and keeps the division below away from
    // zero.
    ASSERT_GT (peak, 0.1);
    // -110 dB is a ratio of about 3.2e-6, so at a peak of 0.5 the largest difference allowed is
    // about 1.6e-6. Identical audio gives log10 (0), minus infinity, and passes.
    EXPECT_LT (20.0 * std::log10 (worst / peak), -110.0) << "largest difference " << worst << " against a peak of " << peak;
}

// A linear match is the plug-in's offline render in Linear with its latency
// taken out: the render's sample n + latency is the matched file's sample n,
// to within float rounding, over the whole file and its tail.
TEST (CliPlugInParity, ALinearMatchIsThePlugInsLinearRenderWithoutItsLatency)
{
    const ScratchFolder scratch;
    ASSERT_NO_FATAL_FAILURE (matchFromSavedSpectra (scratch, { "--phase", "linear" }));

    constexpr int blockSize = 480;
    auto processor = makeQuietProcessor();
    auto& engine = processor->spectrumController;
    processor->prepareToPlay (rate, blockSize);
    ASSERT_NO_FATAL_FAILURE (loadSavedSpectra (scratch, engine));
    // Set after the spectra are loaded and before the latency is read, because the latency depends
    // on the phase setting.
    setParameter (*processor, Audition, 1.0f);
    setParameter (*processor, Phase, 1.0f);
    processor->setNonRealtime (true);
    const auto latency = processor->getLatencySamples();
    // Half the 8192 samples of a linear response at 48 kHz, the delay that the matcher takes out
    // of its own output.
    ASSERT_EQ (latency, 4096);

    const auto source = readWav (scratch["source.wav"]);
    const auto matched = readWav (scratch["matched.wav"]);
    const auto length = static_cast<int> (source.channels[0].size());
    ASSERT_EQ (matched.channels[0].size(), source.channels[0].size());

    // The source, then silence as long as the latency, so the render's tail
    // comes out too.
    juce::AudioBuffer<float> audio (2, length + latency);
    // A new AudioBuffer holds undefined samples, and the part after the source has to be silent.
    audio.clear();

    for (int c = 0; c < 2; ++c)
        audio.copyFrom (c, 0, source.channels[static_cast<size_t> (c)].data(), length);

    juce::MidiBuffer midi;

    // With 288000 + 4096 samples, 600 blocks of 480 cover the source, 8 more the silence, and a
    // last one holds the remaining 256.
    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        // This buffer owns no samples but points into audio, so processBlock replaces the input
        // with the render where it stands.
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, std::min (blockSize, audio.getNumSamples() - start));
        processor->processBlock (block, midi);
    }

    double peak = 0.0, worst = 0.0;

    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < length; ++n)
        {
            // The highest index read is length + latency - 1, the last sample of the padded
            // buffer.
            const auto played = static_cast<double> (audio.getSample (c, n + latency));
            peak = std::max (peak, std::abs (played));
            worst = std::max (worst, std::abs (played - matched.channels[static_cast<size_t> (c)][static_cast<size_t> (n)]));
        }

    ASSERT_GT (peak, 0.1);
    EXPECT_LT (20.0 * std::log10 (worst / peak), -110.0) << "largest difference " << worst << " against a peak of " << peak;
}
