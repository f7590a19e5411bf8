#include "ClickMeter.h"
#include "ProcessorFixture.h"
#include "SignalGenerators.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Quillmatch;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// The correction's mean gain, as a linear factor, from 80 to 160 Hz.
double lowBandGain (const SpectrumController& engine)
{
    const auto first = static_cast<int> (std::ceil (80.0 * SpectrumController::fftSize / sampleRate));
    const auto last = static_cast<int> (160.0 * SpectrumController::fftSize / sampleRate);
    auto sum = 0.0;

    for (int k = first; k <= last; ++k)
        sum += static_cast<double> (engine.deltaResponse[static_cast<size_t> (k)]);

    return sum / (last - first + 1);
}

std::unique_ptr<MarlowickAudioProcessor> makeSidechainedProcessor (bool offline)
{
    auto processor = makeQuietProcessor();
    const auto stereo = juce::AudioChannelSet::stereo();
    EXPECT_TRUE (processor->setBusesLayout ({ { stereo, stereo }, { stereo } }));
    processor->setNonRealtime (offline);
    processor->prepareToPlay (sampleRate, blockSize);
    setParameter (*processor, TargetInput, 1.0f);
    return processor;
}
} // namespace

// The reference's EQ changes halfway through while both sides capture: with
// Follow, the correction moves to the new one as a running average of the
// given time constant would; without it, the whole capture's average barely
// leaves the first half's.
TEST (Follow, TheCorrectionFollowsTheReferenceWithinItsTimeConstant)
{
    constexpr double timeConstant = 4.0;
    const auto half = static_cast<int> (sampleRate) * 20;
    const auto mix = pinkNoise (2 * half, 8);
    auto reference = pinkNoise (2 * half, 9);
    KnownEq (sampleRate).apply (reference.data(), static_cast<size_t> (half));

    // The time after the change at which the low band's gain has moved 63 %
    // of the way (as a factor) to where it ends, and how far it got.
    const auto follow = [&] (float followSetting)
    {
        auto processor = makeSidechainedProcessor (true);
        auto& engine = processor->spectrumController;
        setParameter (*processor, Follow, followSetting);
        engine.setCapture (Side::target, true);
        engine.setCapture (Side::source, true);

        juce::AudioBuffer<float> buffer (4, blockSize);
        juce::MidiBuffer midi;
        std::vector<double> gains;

        for (int start = 0; start + blockSize <= 2 * half; start += blockSize)
        {
            for (int c = 0; c < 4; ++c)
                buffer.copyFrom (c, 0, (c < 2 ? mix : reference).data() + start, blockSize);

            processor->processBlock (buffer, midi);
            gains.push_back (lowBandGain (engine));
        }

        const auto before = gains[static_cast<size_t> (half / blockSize) - 1];
        const auto after = gains.back();
        const auto threshold = before + 0.632 * (after - before);
        auto crossed = static_cast<size_t> (half / blockSize);

        while (crossed < gains.size() && gains[crossed] > threshold)
            ++crossed;

        const auto seconds = static_cast<double> (crossed * blockSize - static_cast<size_t> (half)) / sampleRate;
        return std::tuple { seconds, before, after };
    };

    const auto [seconds, before, after] = follow (followNormalisedFromSeconds (static_cast<float> (timeConstant)));
    EXPECT_GT (20.0 * std::log10 (before / after), 4.0) << "the EQ's low shelf did not show in the correction";
    EXPECT_GT (seconds, 0.8 * timeConstant);
    EXPECT_LT (seconds, 1.3 * timeConstant);

    // Without Follow, the end lies halfway between the two EQs' corrections
    // (as a factor), so the first half's gain is still most of what it was.
    const auto [unused, wholeBefore, wholeAfter] = follow (0.0f);
    EXPECT_NEAR (wholeAfter, 0.5 * (wholeBefore + after), 0.1 * (wholeBefore - after));
}

// While the reference on the sidechain changes and the correction follows it
// every window, a steady sine through the main input comes out without a
// click, in either phase: each new correction crossfades in.
TEST (Follow, AFollowingCorrectionNeverClicks)
{
    for (const auto linear : { false, true })
    {
        SCOPED_TRACE (linear ? "Linear" : "Minimum");
        auto processor = makeSidechainedProcessor (false);
        auto& engine = processor->spectrumController;
        setParameter (*processor, Phase, linear ? 1.0f : 0.0f);
        const auto length = static_cast<int> (sampleRate) * 12;
        const auto noise = pinkNoise (length, 10, 0.3f);

        // The reference switches between the EQ and none every 4 s.
        const auto period = static_cast<int> (sampleRate * 4.0);
        auto reference = noise;

        for (int start = 0; start < length; start += 2 * period)
            KnownEq (sampleRate).apply (reference.data() + start, static_cast<size_t> (std::min (period, length - start)));

        ClickMeter meter (*processor, blockSize);
        const std::vector<float>* playing = &noise;
        meter.fillSidechain = [&playing, length] (juce::AudioBuffer<float>& buffer, long position)
        {
            for (int c = 2; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (c, i, (*playing)[static_cast<size_t> ((position + i) % length)]);
        };

        // The source is the reference without its EQ, taken from the sidechain
        // too, so the correction swings between none and the EQ.
        engine.listenToSecondInput (Side::source, true);
        engine.setCapture (Side::source, true);
        meter.play (3.0);
        engine.setCapture (Side::source, false);
        engine.listenToSecondInput (Side::source, false);

        setParameter (*processor, Follow, followNormalisedFromSeconds (2.0f));
        setParameter (*processor, Audition, 1.0f);
        playing = &reference;
        engine.setCapture (Side::target, true);
        meter.play (3.0);

        std::vector<double> gains;
        const auto peak = meter.play (12.0, [&]
                                      {
            engine.runTurn();
            gains.push_back (lowBandGain (engine)); });

        EXPECT_LT (peak, -95.0);
        const auto [lowest, highest] = std::minmax_element (gains.begin(), gains.end());
        EXPECT_GT (20.0 * std::log10 (*highest / *lowest), 3.0) << "the correction did not follow the reference";
    }
}
