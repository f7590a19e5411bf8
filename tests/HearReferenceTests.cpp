#include "ClickMeter.h"
#include "ExampleProduction.h"
#include "OfflineLoudness.h"
#include "ProcessorFixture.h"
#include "SignalGenerators.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Quillmatch;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// A quiet processor with a stereo sidechain, played offline or in real time.
std::unique_ptr<MarlowickAudioProcessor> sidechainedProcessor (bool offline)
{
    auto processor = makeQuietProcessor();
    const auto stereo = juce::AudioChannelSet::stereo();
    EXPECT_TRUE (processor->setBusesLayout ({ { stereo, stereo }, { stereo } }));
    processor->setNonRealtime (offline);
    processor->prepareToPlay (rate, blockSize);
    return processor;
}

// The main input's two channels, then the sidechain's two.
juce::AudioBuffer<float> withSidechain (const juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>& sidechain)
{
    juce::AudioBuffer<float> both (4, main.getNumSamples());

    for (int c = 0; c < 2; ++c)
    {
        both.copyFrom (c, 0, main, c, 0, main.getNumSamples());
        both.copyFrom (c + 2, 0, sidechain, c, 0, main.getNumSamples());
    }

    return both;
}

// The correlation of two channels' samples from `from` on.
double correlation (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int channel, int from)
{
    double ab = 0.0, aa = 0.0, bb = 0.0;

    for (int n = from; n < a.getNumSamples(); ++n)
    {
        const auto x = static_cast<double> (a.getSample (channel, n));
        const auto y = static_cast<double> (b.getSample (channel, n));
        ab += x * y;
        aa += x * x;
        bb += y * y;
    }

    return ab / std::sqrt (aa * bb);
}
} // namespace

// With Hear Reference on, the output is the reference on the sidechain,
// brought to the mix's loudness: the example's EQ'd mix on the main input,
// the reference 9 dB quieter on the sidechain, and the output within 0.5 LU
// of the mix (libebur128, integrated) and the reference's own shape
// (correlation above 0.999 over the last 8 s).
TEST (HearReference, PlaysTheSidechainAtTheMixsLoudness)
{
    constexpr int seconds = 16;
    auto mix = productionTake (2, rate, seconds);
    const KnownEq eq (rate);

    for (int channel = 0; channel < 2; ++channel)
        eq.apply (mix.getWritePointer (channel), static_cast<size_t> (mix.getNumSamples()));

    auto reference = productionTake (1, rate, seconds);
    reference.applyGain (juce::Decibels::decibelsToGain (-9.0f));

    auto processor = sidechainedProcessor (true);
    setParameter (*processor, HearReference, 1.0f);
    const auto heard = streamThrough (*processor, withSidechain (mix, reference), blockSize);

    const auto mixLufs = integratedLufs (mix, rate);
    EXPECT_GT (mixLufs - integratedLufs (reference, rate), 5.0) << "the reference was as loud as the mix already";
    EXPECT_NEAR (integratedLufs (heard, rate), mixLufs, 0.5);

    for (int channel = 0; channel < 2; ++channel)
        EXPECT_GT (correlation (heard, reference, channel, 8 * static_cast<int> (rate)), 0.999) << channel;
}

// Without a sidechain, Hear Reference leaves the output alone, bit for bit;
// with one, the reference comes as late as the output (in Linear, by the
// latency the host is told).
TEST (HearReference, NeedsASidechainAndComesAsLateAsTheOutput)
{
    {
        auto processor = makeQuietProcessor();
        processor->prepareToPlay (rate, blockSize);
        ASSERT_EQ (processor->getChannelCountOfBus (true, 1), 0);
        auto noise = productionTake (3, rate, 1);
        setParameter (*processor, HearReference, 1.0f);
        const auto heard = streamThrough (*processor, noise, blockSize);

        for (int channel = 0; channel < 2; ++channel)
            for (int n = 0; n < noise.getNumSamples(); ++n)
                ASSERT_EQ (heard.getSample (channel, n), noise.getSample (channel, n)) << n;
    }

    auto processor = sidechainedProcessor (true);
    setParameter (*processor, Phase, 1.0f);
    setParameter (*processor, HearReference, 1.0f);
    constexpr int impulseAt = 30000;
    juce::AudioBuffer<float> audio (4, 48000);
    audio.clear();

    // A quiet tone on the main input gives the output a loudness to meet.
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < audio.getNumSamples(); ++n)
            audio.setSample (c, n, 0.1f * std::sin (static_cast<float> (n) * 0.05f));

    audio.setSample (2, impulseAt, 1.0f);
    audio.setSample (3, impulseAt, 1.0f);
    const auto heard = streamThrough (*processor, audio, blockSize);
    auto loudest = 0;

    for (int n = 1; n < heard.getNumSamples(); ++n)
        if (std::abs (heard.getSample (0, n)) > std::abs (heard.getSample (0, loudest)))
            loudest = n;

    EXPECT_EQ (loudest - impulseAt, processor->getLatencySamples());
    EXPECT_EQ (processor->getLatencySamples(), 4096);
}

// Hear Reference switched on and off while a bass tone plays on the main
// input and another, quieter and out of phase, on the sidechain: measured
// as the other switches are, each crossfade stays under -80 dB above 2 kHz.
TEST (HearReference, ItsSwitchDoesNotClick)
{
    for (const auto block : { 64, 512 })
    {
        SCOPED_TRACE (block);
        auto processor = sidechainedProcessor (false);
        ClickMeter meter (*processor, block);
        meter.fillSidechain = [] (juce::AudioBuffer<float>& buffer, long position)
        {
            for (int c = 2; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (c, i, 0.2f * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * 50.0 * static_cast<double> (position + i) / rate + 2.0)));
        };

        meter.play (1.0);

        for (const auto on : { 1.0f, 0.0f })
        {
            setParameter (*processor, HearReference, on);
            EXPECT_LT (meter.play (0.3), -80.0) << on;
            EXPECT_TRUE (processor->spectrumController.reference.isSettled());
        }
    }
}
