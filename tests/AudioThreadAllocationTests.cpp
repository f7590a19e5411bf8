/*
 * Checks the allocation counter against known allocations, releases and locks, then uses it to
 * watch processBlock. The counter covers only the thread that starts it, so the second test calls
 * processBlock itself and plays the audio thread. Setup, parameter changes and engine turns run on
 * the same thread but outside the counted stretches, so they may allocate freely. Each mode sums
 * its counts over twelve rounds of six blocks and expects zero.
 */
#include "AllocationCounter.h"
#include "EngineFixture.h"
#include "ProcessorFixture.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

using namespace Quillmatch;

namespace
{
// Escapes the allocations so the compiler cannot elide them.
void* volatile sink = nullptr;
} // namespace

TEST (AllocationCounter, SeesEveryKindOfAllocationReleaseAndLockOnThisThreadOnly)
{
    allocationCounter::start();
    {
        // The inner braces destroy the vector before stop(), so its release falls inside the
        // count.
        std::vector<float> vector (1000);
        sink = vector.data();
    }
    auto counted = allocationCounter::stop();
    EXPECT_EQ (counted.allocations, 1);
    EXPECT_EQ (counted.releases, 1);

    allocationCounter::start();
    sink = std::malloc (64);
    // A realloc counts as one allocation and one release, so with the malloc and the free both
    // totals come to two.
    sink = std::realloc (sink, 100000);
    std::free (sink);
    counted = allocationCounter::stop();
    EXPECT_EQ (counted.allocations, 2);
    EXPECT_EQ (counted.releases, 2);

    std::mutex mutex;
    allocationCounter::start();
    mutex.lock();
    mutex.unlock();
    std::thread other ([]
                       { sink = new int[4]; delete[] static_cast<int*> (sink); });
    other.join();
    counted = allocationCounter::stop();

    // The lock and FFTW's own allocator are checked only where the counter reports that it can see
    // them.
    if (allocationCounter::seesEverything())
    {
        EXPECT_GE (counted.locks, 1);

        allocationCounter::start();
        auto* floats = fftwf_alloc_real (4096);
        sink = floats;
        fftwf_free (floats);
        // Kept apart from counted, which still holds the thread's figures for the last check.
        const auto aligned = allocationCounter::stop();
        EXPECT_EQ (aligned.allocations, 1);
        EXPECT_EQ (aligned.releases, 1);
    }

    // Starting the thread allocates here; what the thread does is its own.
    EXPECT_LE (counted.allocations, 2);
}

// Every mode, while corrections are switched, Audition fades out and in and
// the pairs are caught up: the audio thread never allocates, frees or locks.
TEST (AudioThread, ProcessBlockNeitherAllocatesNorLocksInAnyModeNorDuringASwitch)
{
    struct Mode
    {
        const char* name;
        bool captureTarget;
        bool live;
        // Adds a second stereo input that feeds the target, and captures the source as well.
        bool sidechain = false;

        // Match Mode's value: matched per channel, two corrections hear
        // the input and the player runs two responses.
        float matching = 0.0f;

        // Linear phase (the dry signal delayed), or the phase changing every
        // round (the output realigning).
        bool linear = false;
        bool flipsPhase = false;

        // The sidechain heard in place of the output every other round, and
        // Level Match on in the rounds between.
        bool hearsReference = false;
    };

    const Mode modes[] = { { "capture", true, false }, { "live FFT", false, true }, { "audition", false, false }, { "both sides, target from the sidechain", true, false, true }, { "Mid/Side, both sides, target from the sidechain", true, false, true, 0.5f }, { "Left/Right, both sides, target from the sidechain", true, false, true, 1.0f }, { "Left/Right audition", false, false, false, 1.0f }, { "Mid/Side audition", false, false, false, 0.5f }, { "Linear audition", false, false, false, 0.0f, true }, { "Mid/Side audition, the phase changing", false, false, false, 0.5f, false, true }, { "Hear Reference and Level Match switched, both sides from their inputs", true, false, true, 0.0f, true, false, true } };
    // Playback is prepared for 512 samples, so 20000 and 45000 test blocks far beyond that size,
    // and 1 the smallest. A round is 65878 samples, about 1.5 seconds at 44.1 kHz.
    const int blockSizes[] = { 64, 1, 480, 20000, 45000, 333 };

    for (const auto& mode : modes)
    {
        SCOPED_TRACE (mode.name);
        auto processor = makeQuietProcessor();
        auto& engine = processor->spectrumController;

        if (mode.sidechain)
        {
            // The layout and the matching are set before prepareToPlay, so preparation already
            // sees the channels and corrections in use.
            ASSERT_TRUE (processor->setBusesLayout ({ { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo() }, { juce::AudioChannelSet::stereo() } }));
            setParameter (*processor, TargetInput, 1.0f);
        }

        setParameter (*processor, Matching, mode.matching);
        processor->prepareToPlay (44100.0, 512);

        {
            // Turns are held only while the sides are written; the closing brace lets go before
            // the rounds run their own.
            const auto turns = engine.holdTurns();

            // Every correction index gets a target that swings between 0.5 and 1.5 over a flat
            // source, so the per-channel modes have a difference to correct too.
            for (int index = 0; index < Quillmatch::maxCorrections; ++index)
            {
                reshapeSide (
                    engine, Side::target, 1, [] (int k)
                    { return 1.0f + 0.5f * std::sin (static_cast<float> (k) * 0.01f); },
                    index);
                reshapeSide (
                    engine, Side::source, 1, [] (int)
                    { return 1.0f; },
                    index);
            }
        }

        engine.captureTarget.store (mode.captureTarget);
        engine.captureSource.store (mode.sidechain);
        engine.live.store (mode.live);

        std::vector<juce::AudioBuffer<float>> buffers;
        for (auto size : blockSizes)
        {
            buffers.emplace_back (mode.sidechain ? 4 : 2, size);
            buffers.back().clear();
            // Only the first channel of each stereo pair carries the sine, the other stays silent,
            // so left and right differ.
            for (int c = 0; c < buffers.back().getNumChannels(); c += 2)
                for (int i = 0; i < size; ++i)
                    buffers.back().setSample (c, i, std::sin (static_cast<float> (i) * 0.01f));
        }

        juce::MidiBuffer midi;
        allocationCounter::Counts total;
        auto switches = 0;

        for (int round = 0; round < 12; ++round)
        {
            // Audition is off in rounds 3, 7 and 11 and on in the others, while Amount climbs from
            // 0.5 to 0.94 so that no two rounds ask for the same correction.
            engine.audition.store (round % 4 != 3);
            engine.paramValues[Amount].store (0.5f + 0.04f * static_cast<float> (round));
            engine.paramValues[Phase].store (mode.linear || (mode.flipsPhase && round % 2 == 1) ? 1.0f : 0.0f);
            engine.paramValues[HearReference].store (mode.hearsReference && round % 2 == 0 ? 1.0f : 0.0f);
            engine.paramValues[LevelMatch].store (mode.hearsReference && round % 2 == 1 ? 1.0f : 0.0f);
            engine.ReapplyAllParams();
            engine.runTurn();

            for (auto& buffer : buffers)
            {
                // Nothing but processBlock may stand between start and stop, or its allocations
                // would be charged to the audio thread.
                allocationCounter::start();
                processor->processBlock (buffer, midi);
                const auto counted = allocationCounter::stop();
                total.allocations += counted.allocations;
                total.releases += counted.releases;
                total.locks += counted.locks;

                // A pair handed back by the audio thread is the sign of a
                // finished switch.
                switches += engine.convolvers.retiredCount();
                engine.runTurn();
            }
        }

        EXPECT_EQ (total.allocations, 0);
        EXPECT_EQ (total.releases, 0);
        EXPECT_EQ (total.locks, 0);

        // Zero counts would prove little if no correction had changed, so modes that leave the
        // target uncaptured must also show more than five handed-back pairs.
        if (! mode.captureTarget)
        {
            EXPECT_GT (switches, 5);
        }
    }
}
