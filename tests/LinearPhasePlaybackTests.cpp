#include "EngineFixture.h"
#include "ProcessorFixture.h"
#include "ResponseBands.h"

#include "engine/ChannelPlan.h"
#include "engine/ResponsePhase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Quillmatch;

namespace
{
// A quiet processor (the test runs the worker's turns) at a rate, in a Match
// Mode, whose corrections each boost the lows and cut the highs a little
// differently, auditioned in the phase asked for.
std::unique_ptr<MarlowickAudioProcessor> correctedProcessor (double rate, int blockSize, MatchMode mode, ResponsePhase phase)
{
    auto processor = makeQuietProcessor();
    processor->prepareToPlay (rate, blockSize);
    auto& engine = processor->spectrumController;
    setParameter (*processor, Matching, normalisedFromMatchMode (mode));

    for (int index = 0; index < maxCorrections; ++index)
    {
        const auto binHz = rate / analysisSizeAt (static_cast<int> (rate));
        const auto lift = 1.0f + 0.5f * static_cast<float> (index);
        reshapeSide (
            engine, Side::target, 1, [=] (int k)
            { return k * binHz < 150.0 ? 2.0f * lift : (k * binHz > 6000.0 ? 0.6f : 1.0f); },
            index);
        reshapeSide (
            engine, Side::source, 1, [] (int)
            { return 1.0f; },
            index);
    }

    setParameter (*processor, Audition, 1.0f);
    setParameter (*processor, Phase, normalisedFromPhase (phase));
    engine.runTurn();
    return processor;
}

// Streams two channels through processBlock in host blocks, a worker's turn
// after each, and returns what came out.
std::array<std::vector<float>, 2> stream (MarlowickAudioProcessor& processor, std::array<std::vector<float>, 2> audio, int blockSize)
{
    const auto length = static_cast<int> (audio[0].size());
    juce::MidiBuffer midi;

    for (int start = 0; start < length; start += blockSize)
    {
        const auto count = std::min (blockSize, length - start);
        float* channels[] = { audio[0].data() + start, audio[1].data() + start };
        juce::AudioBuffer<float> block (channels, 2, count);
        processor.processBlock (block, midi);
        processor.spectrumController.runTurn();
    }

    return audio;
}

// A second of silence (the correction settles in), then a unit impulse in
// the channels asked for, then silence for as long as the response rings.
std::array<std::vector<float>, 2> impulseAfterSilence (double rate, bool left, bool right, int& impulseAt)
{
    impulseAt = static_cast<int> (rate);
    const auto length = static_cast<size_t> (impulseAt + 2 * liveIrLengthAt (static_cast<int> (rate)));
    std::array<std::vector<float>, 2> audio { std::vector<float> (length), std::vector<float> (length) };
    audio[0][static_cast<size_t> (impulseAt)] = left ? 1.0f : 0.0f;
    audio[1][static_cast<size_t> (impulseAt)] = right ? 1.0f : 0.0f;
    return audio;
}

std::vector<float> from (const std::vector<float>& samples, int start)
{
    return { samples.begin() + start, samples.end() };
}
} // namespace

// Auditioned in Linear, a unit impulse comes out as a response symmetric
// about the latency the host is told (half the live length at the host
// rate), largest there, and nothing of it before the impulse went in (but
// the convolution's rounding, below -180 dB): in
// Stereo the response the engine built, to the rounding of the convolution;
// in Mid/Side (an impulse on the left alone, so the side is heard too) both
// channels mirrored about the same sample.
TEST (LinearPhasePlayback, AnImpulseComesOutSymmetricAboutTheReportedLatency)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
        for (const auto mode : { MatchMode::stereo, MatchMode::midSide })
            for (const auto blockSize : { 512, 100 })
            {
                SCOPED_TRACE (testing::Message() << rate << " Hz, " << channelPlan (mode).label << ", blocks of " << blockSize);
                auto processor = correctedProcessor (rate, blockSize, mode, ResponsePhase::linear);
                const auto latency = processor->getLatencySamples();
                EXPECT_EQ (latency, liveIrLengthAt (static_cast<int> (rate)) / 2);

                auto impulseAt = 0;
                const auto output = stream (*processor, impulseAfterSilence (rate, true, mode == MatchMode::stereo, impulseAt), blockSize);
                EXPECT_EQ (processor->spectrumController.player.latency(), latency);

                // The convolution's rounding is that of the louder channel.
                auto loudest = 0.0f;

                for (const auto& channel : output)
                    for (const auto x : channel)
                        loudest = std::max (loudest, std::abs (x));

                for (size_t channel = 0; channel < 2; ++channel)
                {
                    SCOPED_TRACE (channel == 0 ? "left" : "right");
                    const auto& all = output[channel];
                    EXPECT_TRUE (std::all_of (all.begin(), all.begin() + impulseAt, [] (float x)
                                              { return std::abs (x) < 1e-9f; }));

                    const auto heard = from (all, impulseAt);
                    const auto largest = std::max_element (heard.begin(), heard.end(), [] (float a, float b)
                                                           { return std::abs (a) < std::abs (b); });
                    EXPECT_EQ (largest - heard.begin(), latency);
                    ASSERT_GT (std::abs (*largest), 1e-3f);

                    auto asymmetry = 0.0f;

                    for (int k = 1; k < latency; ++k)
                        asymmetry = std::max (asymmetry, std::abs (heard[static_cast<size_t> (latency + k)] - heard[static_cast<size_t> (latency - k)]));

                    EXPECT_LT (asymmetry, 1e-6f * loudest);
                }

                if (mode == MatchMode::stereo)
                {
                    const auto& response = processor->spectrumController.liveIr;
                    const auto heard = from (output[0], impulseAt);
                    ASSERT_EQ (response.size(), static_cast<size_t> (2 * latency));
                    auto difference = 0.0f;

                    for (size_t n = 0; n < heard.size(); ++n)
                        difference = std::max (difference, std::abs (heard[n] - (n < response.size() ? response[n] : 0.0f)));

                    EXPECT_LT (difference, 1e-6f);
                }
            }
}

// With Audition off the sound is the input itself, delayed in Linear by the
// latency the host is told, which stays what it is with Audition on: every
// sample comes out bit for bit, that many samples late.
TEST (LinearPhasePlayback, UnauditionedTheInputComesOutExactlyTheLatencyLate)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    for (const auto phase : { ResponsePhase::minimum, ResponsePhase::linear })
    {
        SCOPED_TRACE (phase == ResponsePhase::linear ? "Linear" : "Minimum");
        auto processor = correctedProcessor (rate, blockSize, MatchMode::stereo, phase);
        const auto auditioned = processor->getLatencySamples();
        setParameter (*processor, Audition, 0.0f);
        processor->spectrumController.runTurn();
        const auto latency = processor->getLatencySamples();
        EXPECT_EQ (latency, auditioned);
        EXPECT_EQ (latency, liveLatencyAt (phase, static_cast<int> (rate)));

        juce::Random random (7);
        std::array<std::vector<float>, 2> input { std::vector<float> (48000), std::vector<float> (48000) };

        for (auto& channel : input)
            for (auto& x : channel)
                x = random.nextFloat() - 0.5f;

        const auto output = stream (*processor, input, blockSize);

        for (size_t channel = 0; channel < 2; ++channel)
            for (size_t n = 0; n < input[channel].size(); ++n)
                ASSERT_EQ (output[channel][n], n < static_cast<size_t> (latency) ? 0.0f : input[channel][n - static_cast<size_t> (latency)]) << channel << ", " << n;
    }
}

// What Linear plays has Minimum's magnitude: the two impulses' 1/3-octave
// levels from 25 Hz to 20 kHz within 0.1 dB of each other (0.15 dB at 25 Hz,
// where the minimum-phase response falls 0.07 dB short of the curve and the
// linear one is 0.03 dB over), and Linear within 0.05 dB of the curve where
// the curve is flat (+6.02 dB to 125 Hz, -4.44 dB from 8 kHz, 0 dB between
// 500 Hz and 3 kHz).
TEST (LinearPhasePlayback, PlaysTheMinimumPhaseMagnitude)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    std::array<std::vector<double>, 2> levels;

    for (const auto phase : { ResponsePhase::minimum, ResponsePhase::linear })
    {
        auto processor = correctedProcessor (rate, blockSize, MatchMode::stereo, phase);
        auto impulseAt = 0;
        const auto output = stream (*processor, impulseAfterSilence (rate, true, true, impulseAt), blockSize);
        levels[phase == ResponsePhase::linear ? 1 : 0] = responseBandLevels (from (output[0], impulseAt), static_cast<int> (rate), -16, 13);
    }

    const auto flatLevel = [] (int bandNumber) -> std::optional<double>
    {
        if (bandNumber <= -9)
            return 20.0 * std::log10 (2.0);

        if (bandNumber >= 9)
            return 20.0 * std::log10 (0.6);

        if (bandNumber >= -3 && bandNumber <= 5)
            return 0.0;

        return std::nullopt;
    };

    for (size_t band = 0; band < levels[0].size(); ++band)
    {
        const auto bandNumber = static_cast<int> (band) - 16;
        SCOPED_TRACE (testing::Message() << "the band at " << 1000.0 * std::pow (2.0, bandNumber / 3.0) << " Hz");
        EXPECT_NEAR (levels[1][band], levels[0][band], bandNumber == -16 ? 0.15 : 0.1);

        if (const auto flatAt = flatLevel (bandNumber))
        {
            EXPECT_NEAR (levels[1][band], *flatAt, 0.05);
        }
    }
}
