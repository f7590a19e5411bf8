#include "AllocationCounter.h"
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

using namespace Quillmatch;

namespace
{
// Escapes the allocations so the compiler cannot elide them.
void* volatile sink = nullptr;
} // namespace

TEST (AllocationCounter, SeesAllocationsOnThisThread)
{
    allocationCounter::start();
    sink = std::malloc (10);
    std::free (sink);
    EXPECT_EQ (allocationCounter::stop(), 2);

    allocationCounter::start();
    {
        std::vector<float> vector (1000);
        sink = vector.data();
    }
    EXPECT_EQ (allocationCounter::stop(), 2);
}

TEST (AudioThread, ProcessBlockNeverAllocatesInAnyMode)
{
    struct Mode
    {
        const char* name;
        bool captureTarget;
        bool live;
        bool audition;
    };

    const Mode modes[] = { { "capture", true, false, true }, { "live FFT", false, true, true }, { "audition", false, false, true } };
    const int blockSizes[] = { 64, 1, 480, 20000, 45000, 333 };

    for (const auto& mode : modes)
    {
        auto processor = makeQuietProcessor();
        auto& engine = processor->spectrumController;
        processor->prepareToPlay (44100.0, 512);
        engine.runTurn();
        ASSERT_TRUE (engine.convolvers.hasPair());

        engine.captureTarget.store (mode.captureTarget);
        engine.live.store (mode.live);
        engine.audition.store (mode.audition);

        std::vector<juce::AudioBuffer<float>> buffers;
        for (auto size : blockSizes)
        {
            buffers.emplace_back (2, size);
            for (int i = 0; i < size; ++i)
                buffers.back().setSample (0, i, std::sin (static_cast<float> (i) * 0.01f));
        }

        juce::MidiBuffer midi;
        long allocations = 0;

        for (int round = 0; round < 3; ++round)
        {
            for (auto& buffer : buffers)
            {
                allocationCounter::start();
                processor->processBlock (buffer, midi);
                allocations += allocationCounter::stop();
            }

            engine.runTurn();
        }

        EXPECT_EQ (allocations, 0) << mode.name;
    }
}
