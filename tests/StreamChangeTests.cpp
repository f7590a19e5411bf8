#include "EngineFixture.h"
#include "ProcessorFixture.h"

#include "engine/ConvolverExchange.h"
#include "engine/CorrectionPlayer.h"
#include "engine/InputHistory.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Quillmatch;

// A host rate change in the middle of a fade goes on from the same point of
// the curve: fading a correction of half the level in over a steady input,
// no step between two samples is larger than the curve's own steepest step.
TEST (StreamChanges, ARateChangeMidFadeLeavesNoStepInGain)
{
    for (const auto& [from, to] : { std::pair { 48000.0, 96000.0 }, { 96000.0, 44100.0 } })
    {
        SCOPED_TRACE (juce::String (from) + " Hz to " + juce::String (to) + " Hz");
        ConvolverExchange exchange;
        auto history = std::make_unique<InputHistory>();
        CorrectionPlayer player (exchange, *history);
        player.setSampleRate (from);
        exchange.publish (makeConvolverPair ({ 0.5f }));

        constexpr int block = 64;
        std::vector<float> output;
        std::array<float, block> samples {};

        // One dry block (nothing fades from silence at the very start), then
        // the fade in: the rate changes about half way.
        for (int index = 0; index < 60; ++index)
        {
            if (index == 1 + player.rampLength() / (2 * block))
                player.setSampleRate (to);

            samples.fill (1.0f);
            player.process (samples.data(), nullptr, block, index > 0);
            output.insert (output.end(), samples.begin(), samples.end());
        }

        ASSERT_NEAR (output.back(), 0.5f, 1e-6f);
        auto largestStep = 0.0f;

        for (size_t n = 1; n < output.size(); ++n)
            largestStep = std::max (largestStep, std::abs (output[n] - output[n - 1]));

        // 0.5 x the raised cosine's steepest step over the shorter ramp, and
        // half as much again for the position rounded to the new ramp (a
        // fade that restarted half way would step by 0.1 or more).
        const auto shortest = std::min (from, to) * 0.010;
        EXPECT_LT (largestStep, 0.5 * juce::MathConstants<double>::pi / (2.0 * shortest) * 1.5);
    }
}

// A channel that was not convolved for a while (the track went mono) does
// not resume from what it held before: back in stereo, silence on the right
// is silence out, while the left goes on corrected.
TEST (StreamChanges, BackFromMonoTheRightChannelHoldsNothingOfBefore)
{
    auto processor = makeQuietProcessor();
    auto& engine = processor->spectrumController;
    processor->prepareToPlay (48000.0, 512);

    {
        const auto turns = engine.holdTurns();
        reshapeSide (engine, Side::target, 1, [] (int k)
                     { return 1.0f + 2.0f * std::exp (-static_cast<float> (k) / 200.0f); });
        reshapeSide (engine, Side::source, 1, [] (int)
                     { return 1.0f; });
    }

    setParameter (*processor, Audition, 1.0f);
    engine.requestRecompute();
    engine.runTurn();
    juce::MidiBuffer midi;
    juce::Random random (9);

    const auto play = [&] (int channels, int blocks, bool rightSilent)
    {
        juce::AudioBuffer<float> buffer (channels, 512);
        auto loudest = 0.0f;

        for (int b = 0; b < blocks; ++b)
        {
            for (int channel = 0; channel < channels; ++channel)
                for (int n = 0; n < 512; ++n)
                    buffer.setSample (channel, n, channel == 1 && rightSilent ? 0.0f : 0.5f * (random.nextFloat() - 0.5f));

            processor->processBlock (buffer, midi);
            engine.runTurn();

            if (channels == 2)
                loudest = std::max (loudest, buffer.getMagnitude (1, 0, 512));
        }

        return loudest;
    };

    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    ASSERT_GT (play (2, 40, false), 0.1f);

    ASSERT_TRUE (processor->setBusesLayout ({ { mono, juce::AudioChannelSet::disabled() }, { mono } }));
    processor->prepareToPlay (48000.0, 512);
    play (1, 40, false);

    ASSERT_TRUE (processor->setBusesLayout ({ { stereo, juce::AudioChannelSet::disabled() }, { stereo } }));
    processor->prepareToPlay (48000.0, 512);
    EXPECT_EQ (play (2, 20, true), 0.0f);
}

// A window captured at the old rate and not taken yet is dropped when the
// rate changes: it would be filed as audio at the new one.
TEST (StreamChanges, ARateChangeDropsAWindowStillWaiting)
{
    auto processor = makeQuietProcessor();
    auto& engine = processor->spectrumController;
    processor->prepareToPlay (48000.0, 512);
    engine.setCapture (Quillmatch::Side::target, true);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (int b = 0; b < 40; ++b)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int n = 0; n < 512; ++n)
                buffer.setSample (channel, n, 0.3f * std::sin (0.05f * static_cast<float> (b * 512 + n)));

        processor->processBlock (buffer, midi);
    }

    ASSERT_TRUE (engine.captureRing.isReady());
    processor->prepareToPlay (96000.0, 512);
    engine.runTurn();
    EXPECT_EQ (engine.targetResponse.blocksProcessed, 0);
}
