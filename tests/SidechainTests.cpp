#include "BandLevels.h"
#include "ProcessorFixture.h"
#include "SignalGenerators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using namespace Quillmatch;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

juce::AudioChannelSet channelSet (int channels)
{
    return channels == 0 ? juce::AudioChannelSet::disabled() : juce::AudioChannelSet::canonicalChannelSet (channels);
}

// A processor rendering offline (every window is analysed as it completes,
// so what it captures does not depend on this machine's speed) with a main
// input, an output and a sidechain of the given channel counts.
std::unique_ptr<MarlowickAudioProcessor> makeProcessor (int mainChannels, int sidechainChannels)
{
    auto processor = makeQuietProcessor();
    const auto layoutSet = processor->setBusesLayout ({ { channelSet (mainChannels), channelSet (sidechainChannels) }, { juce::AudioChannelSet::stereo() } });
    EXPECT_TRUE (layoutSet) << mainChannels << " in, sidechain " << sidechainChannels;
    processor->setNonRealtime (true);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

// Plays the main signal (on every main channel) and the sidechain signal (on
// every sidechain channel) through processBlock in a buffer laid out as a
// host lays it out, and gives the first output channel. A channel given a
// signal of its own carries that instead.
struct Feed
{
    std::vector<float> main;
    std::vector<float> sidechain;
    std::vector<float> secondMainChannel = {};
    std::vector<float> secondSidechainChannel = {};
};

std::vector<float> play (MarlowickAudioProcessor& processor, const Feed& feed)
{
    const auto mainChannels = processor.getMainBusNumInputChannels();
    const auto sidechainChannels = processor.getChannelCountOfBus (true, 1);
    const auto channels = std::max ({ processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels() });
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    std::vector<float> output;

    for (size_t start = 0; start + blockSize <= feed.main.size(); start += blockSize)
    {
        buffer.clear();

        for (int c = 0; c < mainChannels; ++c)
        {
            const auto& signal = c == 1 && ! feed.secondMainChannel.empty() ? feed.secondMainChannel : feed.main;
            buffer.copyFrom (c, 0, signal.data() + start, blockSize);
        }

        for (int c = 0; c < sidechainChannels && ! feed.sidechain.empty(); ++c)
        {
            const auto& signal = c == 1 && ! feed.secondSidechainChannel.empty() ? feed.secondSidechainChannel : feed.sidechain;
            buffer.copyFrom (mainChannels + c, 0, signal.data() + start, blockSize);
        }

        processor.processBlock (buffer, midi);
        output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }

    return output;
}

void captureBoth (MarlowickAudioProcessor& processor, const Feed& feed)
{
    auto& engine = processor.spectrumController;
    engine.setCapture (Side::target, true);
    engine.setCapture (Side::source, true);
    ASSERT_TRUE (engine.captureTarget.load() && engine.captureSource.load()) << "one capture ended the other";
    play (processor, feed);
    engine.setCapture (Side::target, false);
    engine.setCapture (Side::source, false);
}
} // namespace

// The reference plays on the sidechain and the mix on the main input, both
// captured in one pass: auditioned, the mix takes the reference's tone.
TEST (Sidechain, TheMixTakesTheTargetsToneFromTheSidechainInOnePass)
{
    auto processor = makeProcessor (2, 2);
    setParameter (*processor, TargetInput, 1.0f);

    const auto length = static_cast<int> (sampleRate) * 30;
    const Feed feed { pinkNoise (length, 2), knownEq (pinkNoise (length, 1), sampleRate) };
    captureBoth (*processor, feed);
    ASSERT_GT (processor->spectrumController.targetResponse.blocksProcessed, 600);
    ASSERT_GT (processor->spectrumController.sourceResponse.blocksProcessed, 600);

    setParameter (*processor, Audition, 1.0f);
    auto output = play (*processor, { feed.main, {} });
    output.erase (output.begin(), output.begin() + static_cast<long> (sampleRate));

    // 50 Hz to 10 kHz in third octaves. The lowest band is allowed a little
    // more: a 170 ms response cannot fully realise a 6 dB shelf that far down.
    const auto reference = thirdOctaveLevels (feed.sidechain, sampleRate, -13, 10, 65536);
    const auto before = thirdOctaveLevels (feed.main, sampleRate, -13, 10, 65536);
    const auto after = thirdOctaveLevels (output, sampleRate, -13, 10, 65536);
    auto largestErrorBefore = 0.0;

    for (size_t band = 0; band < reference.size(); ++band)
    {
        const auto centre = 1000.0 * std::pow (2.0, (static_cast<int> (band) - 13) / 3.0);
        EXPECT_NEAR (after[band], reference[band], band == 0 ? 0.75 : 0.5) << "band " << centre << " Hz";
        largestErrorBefore = std::max (largestErrorBefore, std::abs (before[band] - reference[band]));
    }

    EXPECT_GT (largestErrorBefore, 4.0);
}

struct LayoutCase
{
    int mainChannels;
    int sidechainChannels;
    bool stereoIn;
};

void PrintTo (const LayoutCase& c, std::ostream* out)
{
    *out << c.mainChannels << " main, " << c.sidechainChannels << " sidechain, " << (c.stereoIn ? "Stereo" : "Mono");
}

class SidechainLayout : public testing::TestWithParam<LayoutCase>
{
};

// A signal on the sidechain is heard as the main input of the same layout
// would hear it, whatever the sidechain's channels, and what plays on the
// main input at the same time reaches only the source. Under Mono only the
// first channel of either counts, so the second carries other noise.
TEST_P (SidechainLayout, TheSidechainIsHeardAsTheMainInputWouldHearIt)
{
    const auto c = GetParam();
    const auto length = static_cast<int> (sampleRate) * 2;
    const auto mix = pinkNoise (length, 3);
    const auto reference = knownEq (pinkNoise (length, 4), sampleRate);
    const auto ignored = c.stereoIn ? std::vector<float>() : pinkNoise (length, 5);

    const auto captured = [&] (Side side, const Feed& feed, int sidechainChannels)
    {
        auto processor = makeProcessor (c.mainChannels, sidechainChannels);
        setParameter (*processor, StereoIn, c.stereoIn ? 1.0f : 0.0f);
        setParameter (*processor, TargetInput, 1.0f);
        captureBoth (*processor, feed);
        return processor->spectrumController.response (side).magnitudes;
    };

    const auto both = [&] (Side side)
    { return captured (side, { mix, reference, ignored, ignored }, c.sidechainChannels); };

    // Each signal alone on the main input, the sidechain off (so both sides
    // hear the main input, and the target's capture is the one that lasts).
    const auto alone = [&] (const std::vector<float>& signal)
    {
        auto processor = makeProcessor (c.mainChannels, 0);
        setParameter (*processor, StereoIn, c.stereoIn ? 1.0f : 0.0f);
        processor->spectrumController.setCapture (Side::target, true);
        play (*processor, { signal, {}, ignored, {} });
        return processor->spectrumController.targetResponse.magnitudes;
    };

    EXPECT_TRUE (both (Side::target) == alone (reference));
    EXPECT_TRUE (both (Side::source) == alone (mix));
}

INSTANTIATE_TEST_SUITE_P (Layouts, SidechainLayout,
                          testing::Values (LayoutCase { 2, 2, true }, LayoutCase { 2, 1, true }, LayoutCase { 1, 2, true }, LayoutCase { 1, 1, true },
                                           LayoutCase { 2, 2, false }, LayoutCase { 1, 2, false }));

// Without a sidechain, or with Target Input at Main, a target capture hears
// the main input as it always did, and the sidechain never reaches the
// output.
TEST (Sidechain, WithoutASidechainTheTargetHearsTheMainInput)
{
    const auto length = static_cast<int> (sampleRate) * 2;
    const auto mix = pinkNoise (length, 6);
    const auto other = pinkNoise (length, 7);

    const auto targetOf = [&] (int sidechainChannels, float targetInput)
    {
        auto processor = makeProcessor (2, sidechainChannels);
        setParameter (*processor, TargetInput, targetInput);
        processor->spectrumController.setCapture (Side::target, true);
        const auto output = play (*processor, { mix, other });
        EXPECT_TRUE (std::equal (output.begin(), output.end(), mix.begin())) << "the output is not the main input";
        return processor->spectrumController.targetResponse.magnitudes;
    };

    const auto expected = targetOf (0, 0.0f);
    EXPECT_GT (std::accumulate (expected.begin(), expected.end(), 0.0f), 0.0f);
    EXPECT_TRUE (targetOf (0, 1.0f) == expected) << "no sidechain, Target Input at Sidechain";
    EXPECT_TRUE (targetOf (2, 0.0f) == expected) << "a sidechain, Target Input at Main";
}

// Matched per channel, with the reference on the sidechain and the mix on the
// main input captured at once, each correction hears what it would hear with
// the two captured in turn through the main input: the mid and the side (or
// the left and the right) of the reference and of the mix, each apart. The
// channels differ on both inputs, so a channel read twice, or one input
// heard in the other's signal, shows.
TEST (Sidechain, MatchedApartEachCorrectionHearsItsOwnChannelOfEachInput)
{
    const auto length = static_cast<int> (sampleRate) * 2;
    const Feed feed { pinkNoise (length, 11), knownEq (pinkNoise (length, 12), sampleRate), pinkNoise (length, 13), pinkNoise (length, 14, 0.05f) };

    for (const auto& [name, mode] : { std::pair { "Mid/Side", 0.5f }, std::pair { "Left/Right", 1.0f } })
    {
        SCOPED_TRACE (name);
        auto together = makeProcessor (2, 2);
        setParameter (*together, Matching, mode);
        setParameter (*together, TargetInput, 1.0f);
        captureBoth (*together, feed);

        // In turn through the main input, the sidechain off.
        const auto alone = [&] (const std::vector<float>& first, const std::vector<float>& second, Side side)
        {
            auto processor = makeProcessor (2, 0);
            setParameter (*processor, Matching, mode);
            processor->spectrumController.setCapture (side, true);
            play (*processor, { first, {}, second, {} });
            return std::pair { processor->spectrumController.response (side).magnitudes, processor->spectrumController.correction (1).response (side).magnitudes };
        };

        const auto reference = alone (feed.sidechain, feed.secondSidechainChannel, Side::target);
        const auto mix = alone (feed.main, feed.secondMainChannel, Side::source);

        EXPECT_TRUE (together->spectrumController.targetResponse.magnitudes == reference.first) << "the first correction's target";
        EXPECT_TRUE (together->spectrumController.correction (1).targetResponse.magnitudes == reference.second) << "the second correction's target";
        EXPECT_TRUE (together->spectrumController.sourceResponse.magnitudes == mix.first) << "the first correction's source";
        EXPECT_TRUE (together->spectrumController.correction (1).sourceResponse.magnitudes == mix.second) << "the second correction's source";
    }
}
