#include "BandLevels.h"
#include "ProcessorFixture.h"
#include "SignalGenerators.h"

#include "engine/MatchMode.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Quillmatch;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int seconds = 12;
constexpr int firstBand = -10; // 100 Hz
constexpr int lastBand = 10; // 10 kHz

struct Stereo
{
    std::vector<float> first, second;
};

// A second EQ, unlike the known one: -8 dB at 1 kHz and +6 dB above 4 kHz.
std::vector<float> otherEq (std::vector<float> input)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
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

    auto out = signals;
    decodeMidSide (out.first.data(), out.second.data(), static_cast<int> (out.first.size()));
    return out;
}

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

    for (size_t start = 0; start + block <= input.first.size(); start += block)
    {
        buffer.copyFrom (0, 0, input.first.data() + start, block);
        buffer.copyFrom (1, 0, input.second.data() + start, block);
        processor.processBlock (buffer, midi);
        output.first.insert (output.first.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        output.second.insert (output.second.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + block);
    }

    return output;
}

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

        const Stereo target { pinkNoise (length, 1), pinkNoise (length, 2, 0.05f) };
        const Stereo source { knownEq (pinkNoise (length, 3), sampleRate), otherEq (pinkNoise (length, 4, 0.05f)) };
        const Stereo fresh { knownEq (pinkNoise (length, 5), sampleRate), otherEq (pinkNoise (length, 6, 0.05f)) };

        capture (*processor, Side::target, toLeftRight (target, mode));
        capture (*processor, Side::source, toLeftRight (source, mode));
        ASSERT_GT (processor->spectrumController.correction (1).sourceResponse.blocksProcessed, 200);

        setParameter (*processor, Audition, 1.0f);
        auto output = fromLeftRight (render (*processor, toLeftRight (fresh, mode)), mode);

        for (const auto& [heard, wanted, dry, which] : { std::tuple { &output.first, &target.first, &fresh.first, "first" },
                                                         std::tuple { &output.second, &target.second, &fresh.second, "second" } })
        {
            SCOPED_TRACE (which);
            heard->erase (heard->begin(), heard->begin() + static_cast<long> (sampleRate));
            const auto expected = thirdOctaveLevels (*wanted, sampleRate, firstBand, lastBand);
            const auto before = thirdOctaveLevels (*dry, sampleRate, firstBand, lastBand);
            const auto after = thirdOctaveLevels (*heard, sampleRate, firstBand, lastBand);
            auto largestErrorBefore = 0.0;

            for (size_t band = 0; band < expected.size(); ++band)
            {
                EXPECT_NEAR (after[band], expected[band], 1.0) << 1000.0 * std::pow (2.0, (firstBand + static_cast<int> (band)) / 3.0) << " Hz";
                largestErrorBefore = std::max (largestErrorBefore, std::abs (before[band] - expected[band]));
            }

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
        auto& second = original->spectrumController.correction (1).response (side);
        second.clear (analysisSizeAt (96000));

        for (auto& value : second.magnitudes)
            value = random.nextFloat();

        second.blocksProcessed = 5 + random.nextInt (20);
        second.sampleRate = 96000;
    }

    original->spectrumController.correction (1).targetResponse.isCurve = true;
    const auto blob = saveState (*original);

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
        ASSERT_EQ (read.size(), saved.size());
        EXPECT_EQ (std::memcmp (read.magnitudes.data(), saved.magnitudes.data(), sizeof (float) * saved.magnitudes.size()), 0);
        EXPECT_EQ (read.blocksProcessed, saved.blocksProcessed);
        EXPECT_EQ (read.sampleRate, 96000);
        EXPECT_EQ (read.isCurve, side == Side::target);
    }

    auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));
    ASSERT_NE (xml, nullptr);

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
    EXPECT_TRUE (fresh.first == wasMidSide.first);
    EXPECT_TRUE (fresh.second == wasMidSide.second);
    EXPECT_FALSE (fresh.first == input.first);
}
