#include "ProcessorFixture.h"
#include "UniformNoise.h"

#include "engine/CaptureRing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

using namespace Quillmatch;

namespace
{
// The grids of 48 kHz and of 192 kHz: windows of 16384 samples every 2048,
// and of 65536 every 8192.
struct Grid
{
    int window, hop;
};

constexpr Grid grids[] = { { fftSize, hopSize }, { maxFftSize, 4 * hopSize } };

// Feeds a ramp (the sample's own index, from `first`) in blocks of `block`.
void feedRamp (CaptureRing& ring, const Grid& grid, int& position, float& power, float first, int count, int block)
{
    std::vector<float> samples (static_cast<size_t> (block));

    for (int done = 0; done < count; done += block)
    {
        const auto n = std::min (block, count - done);

        for (int i = 0; i < n; ++i)
            samples[static_cast<size_t> (i)] = first + static_cast<float> (done + i);

        ring.write (samples.data(), n, position, power, 7, grid.window, grid.hop);
    }
}

// A window taken from the ring is one stretch of the ramp, with no gap.
void expectUnbroken (const float* samples, int window)
{
    for (int i = 1; i < window; ++i)
        ASSERT_EQ (samples[i], samples[0] + static_cast<float> (i)) << "sample " << i;
}
} // namespace

TEST (CaptureRing, WindowsComeOutOldestFirstAcrossTheWrap)
{
    for (const auto& grid : grids)
    {
        SCOPED_TRACE (grid.window);
        auto ring = std::make_unique<CaptureRing>();
        auto position = 0;
        auto power = 0.0f;
        auto next = 0.0f;

        // Three times round the ring, taking what completed after each block.
        for (float fed = 0.0f; fed < 3.0f * CaptureRing::ringSize; fed += 3000.0f)
        {
            feedRamp (*ring, grid, position, power, fed, 3000, 3000);

            while (const auto* samples = ring->take())
            {
                EXPECT_EQ (samples[0], next);
                EXPECT_EQ (ring->takenSize(), grid.window);
                expectUnbroken (samples, grid.window);
                EXPECT_EQ (ring->takenStamp(), 7u);
                EXPECT_GT (ring->takenPower(), 0.0f);
                next += static_cast<float> (grid.hop);
            }
        }

        EXPECT_GT (next, 3.0f * CaptureRing::ringSize - static_cast<float> (grid.window + grid.hop));
    }
}

// A worker that stops taking: the waiting windows are never written over,
// and once there is room again the capture restarts on whole new windows.
// The small windows fill the waiting list first; the largest fill the ring
// first, before the list is full.
TEST (CaptureRing, AStalledWorkerLosesLaterWindowsButNeverGetsABrokenOne)
{
    for (const auto& grid : grids)
    {
        SCOPED_TRACE (grid.window);
        auto ring = std::make_unique<CaptureRing>();
        auto position = 0;
        auto power = 0.0f;

        feedRamp (*ring, grid, position, power, 0.0f, 4 * CaptureRing::ringSize, 4096);

        auto waiting = 0;
        auto expectedStart = 0.0f;

        while (const auto* samples = ring->take())
        {
            EXPECT_EQ (samples[0], expectedStart);
            expectUnbroken (samples, grid.window);
            expectedStart += static_cast<float> (grid.hop);
            ++waiting;
        }

        EXPECT_EQ (waiting, std::min ((CaptureRing::spanFor (grid.window, grid.hop) - grid.window) / grid.hop + 1, CaptureRing::maxWaiting));

        // The next window begins with the first sample fed after the worker
        // came back.
        const auto resumed = 1.0e6f;
        feedRamp (*ring, grid, position, power, resumed, grid.window, 256);
        const auto* samples = ring->take();
        ASSERT_NE (samples, nullptr);
        EXPECT_EQ (samples[0], resumed);
        expectUnbroken (samples, grid.window);
        EXPECT_EQ (ring->take(), nullptr);
    }
}

// A new rate while windows of the old one wait: they come out whole, the
// new rate's samples are not written until the worker has taken them all,
// and its windows then lie unbroken in the ring's other part. From the small
// grid to the large one and back.
TEST (CaptureRing, WindowsOfTheOldRateComeOutWholeBeforeTheNewRateIsWritten)
{
    for (const auto& [before, after] : { std::pair { grids[0], grids[1] }, std::pair { grids[1], grids[0] } })
    {
        SCOPED_TRACE (before.window);
        auto ring = std::make_unique<CaptureRing>();
        auto position = 0;
        auto power = 0.0f;

        feedRamp (*ring, before, position, power, 0.0f, before.window + 3 * before.hop, 512);

        // The new rate arrives while four windows wait: it is not written.
        position = 0;
        feedRamp (*ring, after, position, power, 1.0e6f, after.window, 512);

        for (auto expectedStart = 0.0f; const auto* samples = ring->take(); expectedStart += static_cast<float> (before.hop))
        {
            EXPECT_EQ (ring->takenSize(), before.window);
            EXPECT_EQ (samples[0], expectedStart);
            expectUnbroken (samples, before.window);
        }

        position = 0;
        feedRamp (*ring, after, position, power, 2.0e6f, after.window + 2 * after.hop, 512);
        auto taken = 0;

        for (auto expectedStart = 2.0e6f; const auto* samples = ring->take(); expectedStart += static_cast<float> (after.hop), ++taken)
        {
            EXPECT_EQ (ring->takenSize(), after.window);
            EXPECT_EQ (samples[0], expectedStart);
            expectUnbroken (samples, after.window);
        }

        EXPECT_EQ (taken, 3);
    }
}

// Noise captured into the target in real time with the worker running, at
// the buffer sizes engineers mix and master at: every block size keeps the
// same windows as blocks of 256.
TEST (CaptureRing, EveryWindowIsKeptAtEveryBlockSizeInRealTime)
{
    struct Case
    {
        double rate;
        int block;

        // The target on the sidechain and the source on the main input,
        // both capturing at once.
        bool bothSides = false;
    };

    const Case table[] = { { 48000.0, 256 }, { 48000.0, 4096 }, { 48000.0, 16384 }, { 192000.0, 16384 }, { 44100.0, 8192 }, { 44100.0, 256, true }, { 192000.0, 64, true }, { 96000.0, 16384, true } };
    const auto noise = uniformNoise (5 * maxFftSize, 5);

    for (const auto& c : table)
    {
        // Five windows of the rate's own grid.
        const auto window = analysisSizeAt (static_cast<int> (c.rate));
        const auto length = 5 * window;
        const auto expected = (length - window) / hopSizeAt (static_cast<int> (c.rate)) + 1;
        SCOPED_TRACE (juce::String (c.rate) + " Hz, blocks of " + juce::String (c.block) + (c.bothSides ? ", both sides" : ""));
        auto processor = std::make_unique<MarlowickAudioProcessor> (nullptr);
        auto& engine = processor->spectrumController;

        if (c.bothSides)
        {
            const auto stereo = juce::AudioChannelSet::stereo();
            ASSERT_TRUE (processor->setBusesLayout ({ { stereo, stereo }, { stereo } }));
            processor->valueTreeState.getParameter (Quillmatch::ParameterIds[Quillmatch::TargetInput])->setValueNotifyingHost (1.0f);
        }

        processor->prepareToPlay (c.rate, c.block);
        engine.setCapture (Quillmatch::Side::target, true);

        if (c.bothSides)
            engine.setCapture (Quillmatch::Side::source, true);

        juce::AudioBuffer<float> buffer (c.bothSides ? 4 : 2, c.block);
        juce::MidiBuffer midi;
        const auto began = std::chrono::steady_clock::now();

        for (int start = 0; start < length; start += c.block)
        {
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                buffer.copyFrom (channel, 0, noise.data() + start, c.block, channel < 2 ? 0.3f : 0.2f);

            processor->processBlock (buffer, midi);

            // Paced as an audio interface would call: the next block is due
            // when this one has played.
            std::this_thread::sleep_until (began + std::chrono::duration<double> ((start + c.block) / c.rate));
        }

        // The worker takes what waits; a turn run here waits for its own.
        while (engine.captureRing.isReady())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        engine.runTurnsNow();
        EXPECT_EQ (engine.sideCopy (Side::target).blocksProcessed, expected);

        if (c.bothSides)
        {
            EXPECT_EQ (engine.sideCopy (Side::source).blocksProcessed, expected);
        }
    }
}
