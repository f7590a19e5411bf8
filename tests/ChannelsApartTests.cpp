/*
 * Plays generated signals through whole processors and engines to check that two corrections,
 * index 0 and index 1, work side by side when the match mode treats channels apart. Test signals
 * are written in the mode's own terms (mid and side, or left and right), turned into left and
 * right for playing, and turned back for measuring. One test compares the sound with the target,
 * two cover saved state, and the last two cover operations on the sides and the capture rings.
 * Parameters are set as normalised values, 0.5 for Mid/Side and 1.0 for Left/Right.
 */
#include "BandLevels.h"
#include "EngineFixture.h"
#include "ProcessorFixture.h"
#include "SignalGenerators.h"

#include "engine/MatchMode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace Quillmatch;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int seconds = 12;
// Bands count thirds of an octave from 1 kHz, the centre being 1000 * 2^(band / 3): band -10 is
// about 99 Hz and band 10 about 10079 Hz.
constexpr int firstBand = -10; // 100 Hz
constexpr int lastBand = 10; // 10 kHz

// Two signals of equal length. The struct does not record whether they are left and right or mid
// and side, so the mode has to travel beside it.
struct Stereo
{
    std::vector<float> first, second;
};

// A second EQ, unlike the known one: -8 dB at 1 kHz and +6 dB above 4 kHz.
std::vector<float> otherEq (std::vector<float> input)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    // Both filters are made anew in each call, so no state leaks from one signal into the next.
    juce::dsp::IIR::Filter<float> bell (Coefficients::makePeakFilter (sampleRate, 1000.0, 1.0f, juce::Decibels::decibelsToGain (-8.0f)));
    juce::dsp::IIR::Filter<float> shelf (Coefficients::makeHighShelf (sampleRate, 4000.0, 0.7f, juce::Decibels::decibelsToGain (6.0f)));

    for (auto& sample : input)
        sample = shelf.processSample (bell.processSample (sample));

    return input;
}

// The left and right of a mode's two signals (mid and side, or left and
// right), and back.
Stereo toLeftRight (const Stereo& signals, MatchMode mode)
{
    if (mode != MatchMode::midSide)
        return signals;

    // Decoding overwrites its arguments, so it works on a copy and the caller keeps its mid and
    // side for later comparison.
    auto out = signals;
    decodeMidSide (out.first.data(), out.second.data(), static_cast<int> (out.first.size()));
    return out;
}

// Takes its argument by value for the same reason: the encoding is done in place.
Stereo fromLeftRight (Stereo channels, MatchMode mode)
{
    if (mode == MatchMode::midSide)
        encodeMidSide (channels.first.data(), channels.second.data(), static_cast<int> (channels.first.size()));

    return channels;
}

// Plays a stereo signal through processBlock offline, as a host renders, and
// returns the output.
Stereo render (MarlowickAudioProcessor& processor, const Stereo& input)
{
    constexpr int block = 512;
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    Stereo output;

    // Whole blocks are played and a remainder below 512 samples is dropped, leaving the output
    // shorter than the input. The lengths used here divide evenly: 12 s is 576000 samples, or 1125
    // blocks, and 4 s is 375 blocks.
    for (size_t start = 0; start + block <= input.first.size(); start += block)
    {
        // processBlock leaves its output in this same buffer, so both channels are refilled for
        // each block.
        buffer.copyFrom (0, 0, input.first.data() + start, block);
        buffer.copyFrom (1, 0, input.second.data() + start, block);
        processor.processBlock (buffer, midi);
        output.first.insert (output.first.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        output.second.insert (output.second.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + block);
    }

    return output;
}

// Records one side from the input alone: capture is on just while the signal plays, and the
// rendered output is thrown away.
void capture (MarlowickAudioProcessor& processor, Side side, const Stereo& input)
{
    processor.setCapture (side, true);
    render (processor, input);
    processor.setCapture (side, false);
}
} // namespace

// Matched per channel, a source whose second signal (the side, or the right
// channel) carries another EQ than its first has both corrected to the
// target's: each signal of the output within 1 dB of the target's in every
// third-octave band from 100 Hz to 10 kHz.
TEST (ChannelsApart, EachSignalOfTheSourceTakesTheTargetsOwn)
{
    const auto length = seconds * static_cast<int> (sampleRate);

    for (const auto& [mode, value, name] : { std::tuple { MatchMode::midSide, 0.5f, "Mid/Side" }, std::tuple { MatchMode::leftRight, 1.0f, "Left/Right" } })
    {
        SCOPED_TRACE (name);
        auto processor = makeQuietProcessor();
        processor->setNonRealtime (true);
        processor->prepareToPlay (sampleRate, 512);
        setParameter (*processor, Matching, value);

        // Six different seeds make six unrelated noises, so a match can come from the spectra but
        // not from equal waveforms. The fresh signals carry the same two EQs as the source, which
        // tests the correction on audio it was not captured from.
        const Stereo target { pinkNoise (length, 1), pinkNoise (length, 2, 0.05f) };
        const Stereo source { knownEq (pinkNoise (length, 3), sampleRate), otherEq (pinkNoise (length, 4, 0.05f)) };
        const Stereo fresh { knownEq (pinkNoise (length, 5), sampleRate), otherEq (pinkNoise (length, 6, 0.05f)) };

        capture (*processor, Side::target, toLeftRight (target, mode));
        capture (*processor, Side::source, toLeftRight (source, mode));
        // Stops here if the second correction has gathered too little of the source; a poor match
        // further down would then say nothing about the correction itself.
        ASSERT_GT (processor->spectrumController.correction (1).sourceResponse.blocksProcessed, 200);

        setParameter (*processor, Audition, 1.0f);
        // The fresh signals are decoded for the processor and its output is encoded again, so each
        // result lines up with the target signal of the same kind.
        auto output = fromLeftRight (render (*processor, toLeftRight (fresh, mode)), mode);

        for (const auto& [heard, wanted, dry, which] : { std::tuple { &output.first, &target.first, &fresh.first, "first" },
                                                         std::tuple { &output.second, &target.second, &fresh.second, "second" } })
        {
            SCOPED_TRACE (which);
            // Drops the first second, 48000 samples, so the onset of the correction does not count
            // towards the levels. The pointer refers into output, which is shortened itself.
            heard->erase (heard->begin(), heard->begin() + static_cast<long> (sampleRate));
            const auto expected = thirdOctaveLevels (*wanted, sampleRate, firstBand, lastBand);
            const auto before = thirdOctaveLevels (*dry, sampleRate, firstBand, lastBand);
            const auto after = thirdOctaveLevels (*heard, sampleRate, firstBand, lastBand);
            auto largestErrorBefore = 0.0;

            for (size_t band = 0; band < expected.size(); ++band)
            {
                // The message names the band's centre: index 0 is band -10 and prints about 99 Hz.
                EXPECT_NEAR (after[band], expected[band], 1.0) << 1000.0 * std::pow (2.0, (firstBand + static_cast<int> (band)) / 3.0) << " Hz";
                largestErrorBefore = std::max (largestErrorBefore, std::abs (before[band] - expected[band]));
            }

            // Proves there was something to correct. Without it, signals already within 1 dB of
            // the target would pass even if the processor changed nothing.
            EXPECT_GT (largestErrorBefore, 4.0);
        }
    }
}

// A project matched per channel keeps the second channel's sides, bit for
// bit, on the first channel's elements; a reader that drops what it does
// not know (an older version) leaves the second channel empty; a project
// matched as one stereo signal saves no second channel at all.
TEST (ChannelsApart, AProjectKeepsTheSecondChannelsSides)
{
    auto original = makeQuietProcessor();
    original->prepareToPlay (96000.0, 512);
    setParameter (*original, Matching, 0.5f);
    juce::Random random (4);

    for (const auto side : { Side::target, Side::source })
    {
        // A reference into the engine, so the lines below fill the second correction directly,
        // without any capture.
        auto& second = original->spectrumController.correction (1).response (side);
        // Sized for 96 kHz before the loop, which fills whatever magnitudes are there.
        second.clear (analysisSizeAt (96000));

        for (auto& value : second.magnitudes)
            value = random.nextFloat();

        // Gives 5 to 24, never 0, so a count that was lost on the way cannot pass for one that was
        // restored.
        second.blocksProcessed = 5 + random.nextInt (20);
        second.sampleRate = 96000;
    }

    // Set on one side alone, so that a flag lost, or read into the wrong side, shows up in the
    // isCurve check.
    original->spectrumController.correction (1).targetResponse.isCurve = true;
    const auto blob = saveState (*original);

    // Each state goes into a processor of its own, so nothing from an earlier restore can stand in
    // for a value the state lacks.
    const auto restoredFrom = [] (const juce::MemoryBlock& state)
    {
        auto restored = makeQuietProcessor();
        restore (*restored, state);
        return restored;
    };

    const auto restored = restoredFrom (blob);
    EXPECT_FLOAT_EQ (parameter (*restored, Matching).getValue(), 0.5f);

    for (const auto side : { Side::target, Side::source })
    {
        const auto& saved = original->spectrumController.correction (1).response (side);
        const auto& read = restored->spectrumController.correction (1).response (side);
        // Has to stop the test on a mismatch, because the memcmp below reads as many bytes from
        // both vectors as the saved one holds.
        ASSERT_EQ (read.size(), saved.size());
        EXPECT_EQ (std::memcmp (read.magnitudes.data(), saved.magnitudes.data(), sizeof (float) * saved.magnitudes.size()), 0);
        EXPECT_EQ (read.blocksProcessed, saved.blocksProcessed);
        EXPECT_EQ (read.sampleRate, 96000);
        EXPECT_EQ (read.isCurve, side == Side::target);
    }

    // The state is XML in JUCE's binary wrapping. It is unpacked here, edited, and wrapped again
    // so that it can go through the ordinary restore.
    auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));
    ASSERT_NE (xml, nullptr);

    // Removing an attribute an element does not have does nothing, so all four names can be tried
    // on each child.
    for (auto* element : xml->getChildIterator())
        for (const auto* attribute : { "secondMagnitudes", "secondBlocksProcessed", "secondSampleRate", "secondCurve" })
            element->removeAttribute (attribute);

    juce::MemoryBlock older;
    juce::AudioProcessor::copyXmlToBinary (*xml, older);
    const auto fromOlder = restoredFrom (older);
    EXPECT_EQ (fromOlder->spectrumController.correction (1).targetResponse.blocksProcessed, 0);
    EXPECT_EQ (fromOlder->spectrumController.correction (1).sourceResponse.blocksProcessed, 0);

    auto stereo = makeQuietProcessor();
    stereo->spectrumController.targetResponse.blocksProcessed = 1;
    const auto stereoBlob = saveState (*stereo);
    EXPECT_FALSE (juce::String::createStringFromData (stereoBlob.getData(), static_cast<int> (stereoBlob.getSize())).contains ("second"));
}

// A project saved before Match Mode plays as it did, sample for sample,
// whatever the instance it is restored into was matching.
TEST (ChannelsApart, AnOlderProjectPlaysAsOneStereoSignal)
{
    juce::MemoryBlock blob;
    ASSERT_TRUE (juce::File (QUILLMATCH_FIXTURE_DIR "/state-v2.bin").loadFileAsData (blob));
    const auto length = 4 * static_cast<int> (sampleRate);
    const Stereo input { pinkNoise (length, 7), pinkNoise (length, 8) };

    // The order matters: the match mode is set before the restore, which must override it, and the
    // audition is switched on after it, so that the state cannot switch it off again.
    const auto played = [&] (float matchingBefore)
    {
        auto processor = makeQuietProcessor();
        processor->setNonRealtime (true);
        processor->prepareToPlay (sampleRate, 512);
        setParameter (*processor, Matching, matchingBefore);
        restore (*processor, blob);
        setParameter (*processor, Audition, 1.0f);
        EXPECT_FALSE (processor->matchesChannelsApart());
        return render (*processor, input);
    };

    const auto fresh = played (0.0f);
    const auto wasMidSide = played (0.5f);
    // Exact equality, with no tolerance: both runs get the same state and input, so the earlier
    // mode must leave no trace at all.
    EXPECT_TRUE (fresh.first == wasMidSide.first);
    EXPECT_TRUE (fresh.second == wasMidSide.second);
    // Shows that the correction is heard. Two runs that passed the input straight through would
    // also equal each other.
    EXPECT_FALSE (fresh.first == input.first);
}

namespace
{
// A 24-bit stereo WAV of two signals in the temporary folder, written anew.
juce::File writeStereoWav (const char* name, const Stereo& channels)
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
    // JUCE's FileOutputStream continues at the end of an existing file, so a leftover from an
    // earlier run would stay in front of the new data.
    file.deleteFile();
    const auto length = static_cast<int> (channels.first.size());
    juce::AudioBuffer<float> buffer (2, length);
    buffer.copyFrom (0, 0, channels.first.data(), length);
    buffer.copyFrom (1, 0, channels.second.data(), length);
    // The writer owns the stream, and both go when the function returns, which finishes the file
    // before the caller opens it.
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (new juce::FileOutputStream (file), sampleRate, 2, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (buffer, 0, length);
    return file;
}
} // namespace

// Every side operation acts on the second correction as on the first: a
// clear, a swap, a spectrum loaded (each correction keeping its own Nyquist
// bin) and a file analysed (each correction hearing its own signal of it).
TEST (ChannelsApart, EverySideOperationActsOnTheSecondCorrectionToo)
{
    // Independent noise in the two channels, so their difference is not silent and the second
    // correction has a signal to analyse in Mid/Side too.
    const auto file = writeStereoWav ("quillmatch-apart-analysis.wav", { pinkNoise (10 * 48000, 11), pinkNoise (10 * 48000, 12) });
    // A loaded half spectrum has fftSize / 2 values, for bins 0 to fftSize / 2 - 1. This index is
    // the one just past them, which the load has to leave alone.
    constexpr size_t nyquist = fftSize / 2;

    // One operation and what it must leave behind. The check gets the first correction's source,
    // then the second correction's target and source. Before act runs, the second target is flat
    // at 1.0 with 3 windows and the second source flat at 2.0 with 5.
    struct Case
    {
        const char* name;
        std::function<void (MarlowickAudioProcessor&)> act;
        std::function<void (const FrequencyResponse& firstSource, const FrequencyResponse& target, const FrequencyResponse& source)> check;
    };

    const Case cases[] = {
        { "clear the target", [] (MarlowickAudioProcessor& processor)
          { processor.clearSide (Side::target); },
          [] (const FrequencyResponse&, const FrequencyResponse& target, const FrequencyResponse& source)
          {
              EXPECT_EQ (target.blocksProcessed, 0);
              EXPECT_EQ (source.blocksProcessed, 5);
          } },
        { "swap", [] (MarlowickAudioProcessor& processor)
          { processor.swapSides(); },
          [] (const FrequencyResponse&, const FrequencyResponse& target, const FrequencyResponse& source)
          {
              // The source's 5 windows and level of 2.0 have moved to the target, and the target's
              // 3 windows to the source.
              EXPECT_EQ (target.blocksProcessed, 5);
              EXPECT_EQ (target.magnitudes[100], 2.0f);
              EXPECT_EQ (source.blocksProcessed, 3);
          } },
        { "load a spectrum into the target", [] (MarlowickAudioProcessor& processor)
          { ASSERT_TRUE (processor.spectrumController.loadHalfSpectrum (Side::target, std::vector<float> (fftSize / 2, 0.5f), 48000)); },
          [] (const FrequencyResponse&, const FrequencyResponse& target, const FrequencyResponse& source)
          {
              EXPECT_EQ (target.blocksProcessed, 1);
              EXPECT_EQ (target.magnitudes[100], 0.5f);
              // Still the 1.0 from the setup. The first correction's target was set to 4.0, so a
              // bin taken over from there would show.
              EXPECT_EQ (target.magnitudes[nyquist], 1.0f) << "the second correction's own Nyquist bin";
              EXPECT_EQ (source.blocksProcessed, 5);
          } },
        { "analyse a file into the source", [&file] (MarlowickAudioProcessor& processor)
          {
              processor.fileAnalysis.start (file, Side::source);

              // Waits for the analysis by polling, for at most 6000 * 5 ms, about 30 s, so a stuck
              // one cannot hang the test.
              for (int i = 0; i < 6000 && processor.fileAnalysis.isRunningFor (Side::source); ++i)
                  juce::Thread::sleep (5);

              // A failed assertion leaves this lambda but not the test, so the check still runs
              // after it.
              ASSERT_TRUE (processor.fileAnalysis.takeFailure().isEmpty()); },
          [] (const FrequencyResponse& firstSource, const FrequencyResponse& target, const FrequencyResponse& source)
          {
              EXPECT_GT (firstSource.blocksProcessed, 200);
              // The analysis adds to what the side already holds. The first correction's source
              // started empty and the second's with 5 windows, so 300 windows from the file would
              // make 300 and 305.
              EXPECT_EQ (source.blocksProcessed, 5 + firstSource.blocksProcessed) << "the side of the file, window for window with its mid";
              EXPECT_EQ (target.blocksProcessed, 3);
          } },
    };

    for (const auto& [mode, matching] : { std::pair { "Mid/Side", 0.5f }, std::pair { "Left/Right", 1.0f } })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << mode << ": " << c.name);
            auto processor = makeQuietProcessor();
            processor->prepareToPlay (sampleRate, 512);
            setParameter (*processor, Matching, matching);
            auto& engine = processor->spectrumController;

            {
                // Held while the sides are set, and released at the end of this inner scope,
                // before the operation under test begins.
                const auto turns = engine.holdTurns();
                setFlatSide (engine, Side::target, 4.0f, 1);
                // The last argument picks the correction; the call above leaves it out and sets
                // the first one. Different levels and counts show which side a value came from.
                setFlatSide (engine, Side::target, 1.0f, 3, std::nullopt, 1);
                setFlatSide (engine, Side::source, 2.0f, 5, std::nullopt, 1);
            }

            c.act (*processor);
            c.check (engine.sideCopy (Side::source), engine.sideCopy (Side::target, 1), engine.sideCopy (Side::source, 1));
        }
}

// Whatever starts the window under way afresh starts it in every
// correction's ring, and whatever moves a capture's generation drops the
// second correction's waiting window as it drops the first's: the two stay
// window for window in step.
TEST (ChannelsApart, TheSecondCorrectionsRingsRestartWithTheFirsts)
{
    // fromSidechain chooses the input the target listens to, and with it the rings that are filled
    // and checked. dropsWaiting says whether the action must also discard the complete window not
    // yet taken by a turn.
    struct Case
    {
        const char* name;
        bool fromSidechain;
        bool dropsWaiting;
        std::function<void (SpectrumController&)> act;
    };

    // Switching Live on restarts the window under way but keeps the waiting one. The other three
    // lose both; the last two call setCapture with true while capture is already on, which counts
    // as a new start.
    const Case cases[] = {
        { "Live FFT switched on", false, false, [] (SpectrumController& engine)
          { engine.applyParameter (Live, 1.0f); } },
        { "a new host rate", false, true, [] (SpectrumController& engine)
          { engine.setHostRate (sampleRate); } },
        { "the target's capture from the main input started again", false, true, [] (SpectrumController& engine)
          { engine.setCapture (Side::target, true); } },
        { "the target's capture from the sidechain started again", true, true, [] (SpectrumController& engine)
          { engine.setCapture (Side::target, true); } },
    };

    const auto window = analysisSizeAt (static_cast<int> (sampleRate));
    // Half a hop more than one window: the first window completes and the second is left partly
    // filled, which gives the action both a waiting window and one under way to deal with.
    const auto noise = pinkNoise (window + hopSizeAt (static_cast<int> (sampleRate)) / 2, 13, 0.3f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto engine = makeManualEngine();
        applyParameters (*engine, { { Matching, 0.5f } });
        engine->openSecondInput (true);
        engine->listenToSecondInput (Side::target, c.fromSidechain);
        engine->setCapture (Side::target, true);

        // A whole window waiting and half a hop of the next under way,
        // alike in both corrections.
        for (int index = 0; index < maxCorrections; ++index)
            if (c.fromSidechain)
                engine->captureSecondSamples (noise.data(), static_cast<int> (noise.size()), index);
            else
                engine->captureSamples (noise.data(), static_cast<int> (noise.size()), index);

        // Has to come between the capture and the turn. After the turn the waiting window would
        // already be counted, and dropping it could no longer be told from keeping it.
        c.act (*engine);
        engine->runTurn();

        for (int index = 0; index < maxCorrections; ++index)
        {
            SCOPED_TRACE (index == 0 ? "the first correction" : "the second correction");
            // A ring started afresh needs a whole window again; one that had carried on would need
            // fewer samples, having part of the next window already.
            EXPECT_EQ (engine->samplesToNextWindow (c.fromSidechain, index), window);
            // The single turn adds the waiting window if it was kept, making 1, and finds nothing
            // to add if it was dropped, leaving 0.
            EXPECT_EQ (engine->sideCopy (Side::target, index).blocksProcessed, c.dropsWaiting ? 0 : 1);
        }
    }
}
