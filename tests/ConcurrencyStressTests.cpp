/*
 * Drives one processor from several threads at once and checks that its audio callback stays free
 * of allocations and locks while its snapshots stay well formed. Two helper threads loop until a
 * shared atomic flag drops, while the test's own thread steps through 150 rounds of a fixed
 * eight-step cycle and takes a snapshot after each step. The audio thread adds its counts to
 * atomics, which are judged after both helpers have been joined.
 */
#include "AllocationCounter.h"
#include "ProcessorFixture.h"
#include "SignalGenerators.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Quillmatch;

// Every thread the plug-in meets at once: an audio thread capturing and
// auditioning, a host thread automating every parameter (Match Mode and
// Target Input among them, so every channel plan runs, capturing from the
// main input and the sidechain), the message thread capturing, clearing,
// swapping, saving and restoring with the window's operations, and the
// worker.
TEST (ConcurrencyStress, AllThreadsTogetherStayConsistentAndTheAudioThreadNeverAllocatesNorLocks)
{
    auto processor = std::make_unique<MarlowickAudioProcessor>();
    auto& engine = processor->spectrumController;
    const auto stereo = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (processor->setBusesLayout ({ { stereo, stereo }, { stereo } }));
    processor->prepareToPlay (48000.0, 512);

    std::atomic<bool> running { true };
    std::atomic<long> audioAllocations { 0 };
    std::atomic<long> audioLocks { 0 };
    std::atomic<int> blocks { 0 };
    const auto noise = pinkNoise (48000, 17, 0.3f);

    std::thread audioThread ([&]
                             {
        // Sized for the largest block up front, so the setSize calls below, told to avoid
        // reallocating, reuse this memory.
        juce::AudioBuffer<float> buffer (4, 1024);
        juce::MidiBuffer midi;
        // 1024 is twice the 512 announced to prepareToPlay, and 1 is the shortest block there can
        // be.
        const int sizes[] = { 64, 480, 1, 333, 1024, 128 };
        size_t position = 0;

        for (int block = 0; running.load(); ++block)
        {
            const auto size = sizes[block % 6];
            buffer.setSize (4, size, false, false, true);

            // The sidechain carries the same noise at another level.
            for (int c = 0; c < 4; ++c)
                for (int i = 0; i < size; ++i)
                    buffer.setSample (c, i, (c < 2 ? 1.0f : 0.5f) * noise[(position + static_cast<size_t> (i)) % noise.size()]);
            position += static_cast<size_t> (size);

            // Only processBlock is bracketed; filling the buffer and checking the output stay
            // outside the count. Releases join the allocations in one total, so a free on this
            // thread fails the test too.
            allocationCounter::start();
            processor->processBlock (buffer, midi);
            const auto counted = allocationCounter::stop();
            audioAllocations += counted.allocations + counted.releases;
            audioLocks += counted.locks;

            // A failed ASSERT returns from this lambda alone: it ends the audio thread while the
            // other threads carry on.
            for (int i = 0; i < size; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));

            ++blocks;
            if (block % 16 == 0)
                std::this_thread::sleep_for (std::chrono::microseconds (200));
        } });

    std::thread hostThread ([&]
                            {
        juce::Random random (23);

        while (running.load())
        {
            const auto index = random.nextInt (numParameters);
            // Keep Live FFT and Audition mostly on so both paths run.
            const auto value = index == Audition || index == Live ? (random.nextInt (4) == 0 ? 0.0f : 1.0f) : random.nextFloat();
            setParameter (*processor, index, value);
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        } });

    // Lives across rounds: step 5 fills it and step 6 restores from it, so a save always comes
    // before the first restore.
    juce::MemoryBlock state;

    for (int round = 0; round < 150; ++round)
    {
        switch (round % 8)
        {
            case 0:
                processor->setCapture (Quillmatch::Side::target, true);
                break;
            case 1:
                processor->setCapture (Quillmatch::Side::target, false);
                break;
            case 2:
                processor->setCapture (Quillmatch::Side::source, true);
                break;
            case 3:
                // The swap lands between switching source capture on and off, so it runs with a
                // capture requested.
                processor->swapSides();
                break;
            case 4:
                processor->setCapture (Quillmatch::Side::source, false);
                break;
            case 5:
                processor->getStateInformation (state);
                break;
            case 6:
                processor->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
                break;
            default:
                // Rounds 7, 31 and 55 clear the target; 15, 23 and 39 clear the source.
                processor->clearSide (round % 24 == 7 ? Quillmatch::Side::target : Quillmatch::Side::source);
                break;
        }

        const auto snapshot = engine.takeSnapshot();
        const auto irLength = snapshot.exportedIr.size();
        ASSERT_TRUE (irLength == 0 || irLength == 1024 || irLength == 2048 || irLength == 4096 || irLength == 8192) << irLength;
        ASSERT_LE (snapshot.liveFrames.size(), 16u);
        std::this_thread::sleep_for (std::chrono::milliseconds (8));
    }

    // Both threads use this function's locals by reference, so they must be joined before those go
    // out of scope.
    running.store (false);
    audioThread.join();
    hostThread.join();

    // Zero counts would prove little if the audio thread had hardly run.
    EXPECT_GT (blocks.load(), 100);
    EXPECT_EQ (audioAllocations.load(), 0);
    EXPECT_EQ (audioLocks.load(), 0);
}
