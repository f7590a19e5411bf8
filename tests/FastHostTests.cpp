#include "EngineFixture.h"
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Quillmatch;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr float amplitude = 0.25f;

float sine (long n)
{
    return amplitude * std::sin (2.0f * juce::MathConstants<float>::pi * 1000.0f * static_cast<float> (n % 48000) / static_cast<float> (sampleRate));
}

// A processor with its worker running, driven by a host that plays real-time
// blocks of a 1 kHz tone as fast as it can.
struct FastHost
{
    FastHost (float matching, int blockSizeToUse)
        : blockSize (blockSizeToUse),
          buffer (2, blockSizeToUse)
    {
        processor->prepareToPlay (sampleRate, blockSize);
        setParameter (*processor, Matching, matching);
        setParameter (*processor, Audition, 1.0f);
        settle();
    }

    // What the worker was asked for so far is done (the test's thread takes
    // its turns in the worker's stead, and waits for one under way).
    void settle() { processor->spectrumController.runTurnsNow(); }

    // Both corrections ask for a flat +6 dB: target twice the source.
    void learnSides()
    {
        auto& engine = processor->spectrumController;
        const auto turns = engine.holdTurns();

        for (int index = 0; index < Quillmatch::maxCorrections; ++index)
        {
            reshapeSide (
                engine, Quillmatch::Side::target, 1, [] (int)
                { return 2.0f; },
                index);
            reshapeSide (
                engine, Quillmatch::Side::source, 1, [] (int)
                { return 1.0f; },
                index);
        }
    }

    // The smallest gain at either end of the block just played.
    float playBlock()
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, sine (position + i));

        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
        position += blockSize;

        auto gain = 1000.0f;

        for (int c = 0; c < 2; ++c)
            gain = std::min ({ gain, buffer.getMagnitude (c, 0, 24), buffer.getMagnitude (c, blockSize - 24, 24) });

        return gain / amplitude;
    }

    int blockSize;
    std::unique_ptr<MarlowickAudioProcessor> processor = std::make_unique<MarlowickAudioProcessor>();
    juce::AudioBuffer<float> buffer;
    long position = 0;
};
} // namespace

// The audio runs hundreds of times faster than real time, so every pair the
// worker primes is far behind the input by the time the audio thread claims
// it: it is heard all the same, within 50 ms of audio of being published, in
// every Match Mode.
TEST (FastHost, ACorrectionIsHeardWithin50msOfAudioOfBeingReadyHoweverFastTheBlocksCome)
{
    struct Mode
    {
        const char* name;
        float matching;
    };

    const Mode modes[] = { { "Stereo", 0.0f }, { "Mid/Side", 0.5f }, { "Left/Right", 1.0f } };
    constexpr long within = 2400;

    for (const auto blockSize : { 64, 2048 })
    {
        for (const auto& mode : modes)
        {
            SCOPED_TRACE (testing::Message() << mode.name << ", blocks of " << blockSize);
            FastHost host (mode.matching, blockSize);
            auto& engine = host.processor->spectrumController;
            ASSERT_FALSE (host.processor->isNonRealtime());

            // From a first correction (+6 dB) to a second one (Amount 50 %,
            // halfway between the dry input and the first), each waited for
            // over at most 60 s of audio.
            for (const auto expected : { 2.0f, 1.5f })
            {
                SCOPED_TRACE (expected);

                if (expected < 2.0f)
                    setParameter (*host.processor, Amount, 0.5f);
                else
                    host.learnSides();

                long ready = -1;
                long heard = -1;

                while (heard < 0 && host.position < static_cast<long> (60 * sampleRate))
                {
                    // The last publication counts (a recompute may publish
                    // nothing): a pair waiting
                    // to be claimed, or the count of recomputes moving during
                    // a block, whose pair can be claimed from the next.
                    if (engine.convolvers.hasPending())
                        ready = host.position;

                    const auto recomputes = engine.updateCounter.load();
                    const auto gain = host.playBlock();

                    if (engine.updateCounter.load() != recomputes)
                        ready = std::max (ready, host.position);

                    if (ready >= 0 && std::abs (gain - expected) < 0.01f)
                        heard = host.position;
                }

                ASSERT_GE (ready, 0) << "the worker never published the correction";
                ASSERT_GE (heard, 0) << "never heard after " << host.position - ready << " samples";
                EXPECT_LE (heard - ready, within + blockSize);
            }
        }
    }
}
