#include "MonoWav.h"
#include "ProcessorFixture.h"
#include "SignalGenerators.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstring>
#include <functional>

namespace
{
bool finishes (FileAnalysis& analysis, Quillmatch::Side side)
{
    for (int i = 0; i < 6000 && analysis.isRunningFor (side); ++i)
        juce::Thread::sleep (5);

    return ! analysis.isRunningFor (side);
}
} // namespace

// A file's windows join the side as a capture's would: the same file twice
// gives twice the sums and twice the count, at the file's rate.
TEST (FileAnalysis, AnAnalysedFileAddsItsWindowsToTheSide)
{
    auto processor = makeQuietProcessor();
    const auto file = writeMonoWav ("quillmatch-analyse.wav", pinkNoise (48000 * 3, 4), 44100.0);
    auto& engine = processor->spectrumController;

    processor->fileAnalysis.start (file, Quillmatch::Side::target);
    ASSERT_TRUE (finishes (processor->fileAnalysis, Quillmatch::Side::target));
    EXPECT_TRUE (processor->fileAnalysis.takeFailure().isEmpty());
    const auto once = engine.targetResponse;
    ASSERT_GT (once.blocksProcessed, 50);
    EXPECT_EQ (once.sampleRate, 44100);
    EXPECT_EQ (engine.sourceResponse.blocksProcessed, 0);

    processor->fileAnalysis.start (file, Quillmatch::Side::target);
    ASSERT_TRUE (finishes (processor->fileAnalysis, Quillmatch::Side::target));
    EXPECT_EQ (engine.targetResponse.blocksProcessed, 2 * once.blocksProcessed);

    for (size_t k = 0; k < once.magnitudes.size(); k += 97)
        EXPECT_EQ (engine.targetResponse.magnitudes[k], 2.0f * once.magnitudes[k]) << k;

    file.deleteFile();
}

// A file that cannot be decoded, a silent one and one shorter than a window
// each give their reason and leave the side as it was.
TEST (FileAnalysis, AFileWithNothingToAnalyseSaysWhyAndLeavesTheSide)
{
    auto processor = makeQuietProcessor();
    auto& engine = processor->spectrumController;
    std::fill (engine.sourceResponse.magnitudes.begin(), engine.sourceResponse.magnitudes.end(), 1.0f);
    engine.sourceResponse.blocksProcessed = 3;

    const auto text = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quillmatch-not-audio.wav");
    text.replaceWithText ("not audio");
    const std::pair<juce::File, const char*> cases[] = {
        { text, "could not be decoded as audio" },
        { writeMonoWav ("quillmatch-silent.wav", std::vector<float> (48000 * 2, 0.0f)), "is silent" },
        { writeMonoWav ("quillmatch-short.wav", pinkNoise (10000, 2)), "is shorter than one analysis window" },
        { writeMonoWav ("quillmatch-one-hertz.wav", pinkNoise (48000, 2), 1.0), "is at 1 Hz; only rates from 8000 to 768000 Hz can be analysed" },
    };

    for (const auto& [file, reason] : cases)
    {
        processor->fileAnalysis.start (file, Quillmatch::Side::source);
        ASSERT_TRUE (finishes (processor->fileAnalysis, Quillmatch::Side::source));
        EXPECT_TRUE (processor->fileAnalysis.takeFailure().contains (reason)) << file.getFileName();
        EXPECT_EQ (engine.sourceResponse.blocksProcessed, 3);
        EXPECT_EQ (engine.sourceResponse.magnitudes[100], 1.0f);
        file.deleteFile();
    }
}

// A cancel leaves the side untouched, and a processor that goes while an
// analysis runs stops it first.
TEST (FileAnalysis, ACancelOrTheProcessorGoingStopsItSafely)
{
    const auto file = writeMonoWav ("quillmatch-long.wav", pinkNoise (48000 * 120, 6));

    {
        auto processor = makeQuietProcessor();
        processor->fileAnalysis.start (file, Quillmatch::Side::target);
        EXPECT_TRUE (processor->fileAnalysis.isRunningFor (Quillmatch::Side::target));
        processor->fileAnalysis.cancel();
        EXPECT_FALSE (processor->fileAnalysis.isRunningFor (Quillmatch::Side::target));
        EXPECT_EQ (processor->spectrumController.targetResponse.blocksProcessed, 0);
        EXPECT_TRUE (processor->fileAnalysis.takeFailure().isEmpty());

        processor->fileAnalysis.start (file, Quillmatch::Side::source);
    }

    file.deleteFile();
}

// Whatever replaces the side an analysis runs into (a clear, a swap, a
// restored project, a loaded spectrum, a live capture of it) stops the
// analysis, and nothing of it lands afterwards; a change to the other side
// leaves it running to the end.
TEST (FileAnalysis, ReplacingTheSideDropsTheAnalysisRunningIntoIt)
{
    const auto file = writeMonoWav ("quillmatch-racing.wav", pinkNoise (48000 * 60, 7));
    const std::vector<float> flat (8192, 1.0f);
    juce::MemoryBlock saved;
    makeQuietProcessor()->getStateInformation (saved);

    struct Case
    {
        const char* name;
        std::function<void (MarlowickAudioProcessor&)> change;
        bool dropsAnalysis;
    };

    const Case table[] = {
        { "clear", [] (MarlowickAudioProcessor& p)
          { p.spectrumController.clear (Quillmatch::Side::target); },
          true },
        { "swap", [] (MarlowickAudioProcessor& p)
          { p.spectrumController.swapResponses(); },
          true },
        { "restore", [&saved] (MarlowickAudioProcessor& p)
          { restore (p, saved); },
          true },
        { "load", [&flat] (MarlowickAudioProcessor& p)
          { p.spectrumController.loadHalfSpectrum (Quillmatch::Side::target, flat, 48000); },
          true },
        { "capture", [] (MarlowickAudioProcessor& p)
          { p.spectrumController.setCapture (Quillmatch::Side::target, true); },
          true },
        { "other side", [] (MarlowickAudioProcessor& p)
          { p.spectrumController.clear (Quillmatch::Side::source); },
          false },
    };

    for (const auto& c : table)
    {
        SCOPED_TRACE (c.name);
        auto processor = makeQuietProcessor();
        auto& engine = processor->spectrumController;
        processor->fileAnalysis.start (file, Quillmatch::Side::target);

        for (int i = 0; i < 2000 && processor->fileAnalysis.progress() < 0.05f; ++i)
            juce::Thread::sleep (5);

        ASSERT_TRUE (processor->fileAnalysis.isRunningFor (Quillmatch::Side::target)) << "the file analysed too fast to race";
        c.change (*processor);
        const auto countAfterChange = engine.sideCopy (Quillmatch::Side::target).blocksProcessed;

        ASSERT_TRUE (finishes (processor->fileAnalysis, Quillmatch::Side::target));
        EXPECT_TRUE (processor->fileAnalysis.takeFailure().isEmpty());

        if (c.dropsAnalysis)
            EXPECT_EQ (engine.targetResponse.blocksProcessed, countAfterChange);
        else
            EXPECT_GT (engine.targetResponse.blocksProcessed, countAfterChange);
    }

    file.deleteFile();
}

// An Ogg Vorbis file cut in half (libsndfile estimates more frames than it
// then decodes) is analysed as far as it goes, as the matcher does.
TEST (FileAnalysis, ACompressedFileCutShortIsAnalysedAsFarAsItDecodes)
{
    auto processor = makeQuietProcessor();
    const auto whole = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quillmatch-whole.ogg");
    const auto cut = whole.getSiblingFile ("quillmatch-cut.ogg");
    const auto noise = pinkNoise (48000 * 6, 5, 0.3f);
    SF_INFO info {};
    info.samplerate = 48000;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    auto* handle = sf_open (whole.getFullPathName().toRawUTF8(), SFM_WRITE, &info);
    ASSERT_NE (handle, nullptr) << sf_strerror (nullptr);
    sf_writef_float (handle, noise.data(), static_cast<sf_count_t> (noise.size()));
    sf_close (handle);

    juce::MemoryBlock bytes;
    whole.loadFileAsData (bytes);
    cut.replaceWithData (bytes.getData(), bytes.getSize() / 2);

    processor->fileAnalysis.start (cut, Quillmatch::Side::target);
    ASSERT_TRUE (finishes (processor->fileAnalysis, Quillmatch::Side::target));
    EXPECT_TRUE (processor->fileAnalysis.takeFailure().isEmpty());

    // About three seconds: (3 x 48000 - 16384) / 2048 + 1 windows.
    EXPECT_NEAR (processor->spectrumController.targetResponse.blocksProcessed, 63, 10);
    whole.deleteFile();
    cut.deleteFile();
}
