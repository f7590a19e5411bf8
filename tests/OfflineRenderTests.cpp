#include "EngineFixture.h"
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>

using namespace Quillmatch;

// Renders as a host renders offline: the processor told it is not real time,
// processBlock called as fast as it returns, the engine's worker running.
namespace
{
constexpr double rate = 48000.0;
constexpr int seconds = 4;

juce::AudioBuffer<float> whiteNoise (int numSamples, int seed)
{
    juce::AudioBuffer<float> noise (2, numSamples);
    juce::Random random (seed);

    for (int channel = 0; channel < 2; ++channel)
        for (int n = 0; n < numSamples; ++n)
            noise.setSample (channel, n, 0.2f * (random.nextFloat() * 2.0f - 1.0f));

    return noise;
}

// A correction of a few decibels up and down, auditioned.
std::unique_ptr<MarlowickAudioProcessor> correctedProcessor (int blockSize)
{
    auto processor = std::make_unique<MarlowickAudioProcessor>();
    processor->prepareToPlay (rate, blockSize);
    auto& engine = processor->spectrumController;

    {
        const auto turns = engine.holdTurns();
        auto target = engine.sideCopy (Quillmatch::Side::target);

        for (int k = 0; k < SpectrumController::fftSize; ++k)
        {
            const auto bin = static_cast<float> (std::min (k, SpectrumController::fftSize - k));
            target.magnitudes[static_cast<size_t> (k)] = 1.0f + 0.8f * std::sin (bin * 0.004f);
        }

        target.blocksProcessed = 1;
        engine.replaceSide (Quillmatch::Side::target, std::move (target));
        setFlatSide (engine, Quillmatch::Side::source, 1.0f, 1);
    }

    setParameter (*processor, Audition, 1.0f);
    return processor;
}

// Streams the input through in blocks; before each block, whatever the
// host would change at that sample.
juce::AudioBuffer<float> render (MarlowickAudioProcessor& processor, const juce::AudioBuffer<float>& input, int blockSize,
                                 const std::function<void (int)>& beforeBlockAt = nullptr)
{
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;

    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        const auto count = std::min (blockSize, input.getNumSamples() - start);

        if (beforeBlockAt != nullptr)
            beforeBlockAt (start);

        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, count);
        processor.processBlock (block, midi);
    }

    return output;
}

// The largest difference between two renders from sample `from` on (up to
// `to`, or their end), in dB below the reference's RMS.
double differenceDb (const juce::AudioBuffer<float>& render, const juce::AudioBuffer<float>& reference, int from, int to = -1)
{
    auto largest = 0.0f;
    const auto end = to < 0 ? reference.getNumSamples() : to;

    for (int channel = 0; channel < 2; ++channel)
        for (int n = from; n < end; ++n)
            largest = std::max (largest, std::abs (render.getSample (channel, n) - reference.getSample (channel, n)));

    const auto rms = reference.getRMSLevel (0, from, end - from);
    return 20.0 * std::log10 (std::max (static_cast<double> (largest), 1e-12) / rms);
}

bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int channel = 0; channel < 2; ++channel)
        if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * static_cast<size_t> (a.getNumSamples())) != 0)
            return false;

    return true;
}
} // namespace

// An Amount automated at 2.0 s is in the audio within one block and the
// crossfade, as in a render made at the new Amount from the start; and two
// renders of it are the same to the bit.
TEST (OfflineRender, AnAutomatedChangeIsHeardAtOnceAndRendersRepeat)
{
    constexpr int blockSize = 512;
    const auto input = whiteNoise (seconds * static_cast<int> (rate), 1);
    const auto changeAt = 2 * static_cast<int> (rate);

    auto steady = correctedProcessor (blockSize);
    setParameter (*steady, Amount, 0.4f);
    steady->setNonRealtime (true);
    const auto reference = render (*steady, input, blockSize);

    std::vector<juce::AudioBuffer<float>> automated;

    for (int take = 0; take < 2; ++take)
    {
        auto processor = correctedProcessor (blockSize);
        processor->setNonRealtime (true);
        automated.push_back (render (*processor, input, blockSize, [&] (int start)
                                     {
            if (start <= changeAt && changeAt < start + blockSize)
                setParameter (*processor, Amount, 0.4f); }));
    }

    const auto heardFrom = changeAt + 2 * blockSize + steady->spectrumController.player.rampLength();
    EXPECT_LT (differenceDb (automated[0], reference, heardFrom), -80.0);
    EXPECT_GT (differenceDb (automated[0], reference, 0), -40.0) << "the Amount made no difference";
    EXPECT_TRUE (identical (automated[0], automated[1]));
}

// Phase automated to Linear at 1.5 s and back to Minimum at 3 s: each
// realignment starts in the block the change arrives in (the output fades
// out within its crossfade there and is silent to the block's end), and
// after it the render is what one made in that phase from the start plays;
// two renders of it are the same to the bit.
TEST (OfflineRender, AnAutomatedPhaseRealignsFromItsBlockAndRendersRepeat)
{
    constexpr int blockSize = 512;
    const auto input = whiteNoise (seconds * static_cast<int> (rate), 13);
    const auto blockOf = [] (int sample)
    { return sample / blockSize * blockSize; };
    const auto toLinear = blockOf (3 * static_cast<int> (rate) / 2);
    const auto toMinimum = blockOf (3 * static_cast<int> (rate));

    std::array<juce::AudioBuffer<float>, 2> steady;

    for (const auto linear : { false, true })
    {
        auto processor = correctedProcessor (blockSize);
        setParameter (*processor, Phase, linear ? 1.0f : 0.0f);
        processor->setNonRealtime (true);
        steady[linear ? 1 : 0] = render (*processor, input, blockSize);
    }

    std::vector<juce::AudioBuffer<float>> automated;
    auto ramp = 0;

    for (int take = 0; take < 2; ++take)
    {
        auto processor = correctedProcessor (blockSize);
        processor->setNonRealtime (true);
        ramp = processor->spectrumController.player.rampLength();
        automated.push_back (render (*processor, input, blockSize, [&] (int start)
                                     {
            if (start == toLinear || start == toMinimum)
                setParameter (*processor, Phase, start == toLinear ? 1.0f : 0.0f); }));
    }

    for (const auto change : { toLinear, toMinimum })
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ (automated[0].getMagnitude (channel, change + ramp, blockSize - ramp), 0.0f) << change;

    EXPECT_LT (differenceDb (automated[0], steady[0], 0, toLinear), -200.0);
    EXPECT_LT (differenceDb (automated[0], steady[1], toLinear + blockSize + ramp, toMinimum), -80.0);
    EXPECT_LT (differenceDb (automated[0], steady[0], toMinimum + blockSize + ramp), -80.0);
    EXPECT_GT (differenceDb (steady[1], steady[0], 0), -40.0) << "the phases played the same";
    EXPECT_TRUE (identical (automated[0], automated[1]));
}

// A render that starts right after a project is restored is corrected from
// its first block, as a render of the same project long after it opened.
TEST (OfflineRender, ARenderRightAfterARestoreIsCorrectedFromTheStart)
{
    constexpr int blockSize = 1024;
    const auto input = whiteNoise (static_cast<int> (rate), 2);
    auto made = correctedProcessor (blockSize);
    made->spectrumController.runTurnsNow();
    const auto state = saveState (*made);

    auto settled = std::make_unique<MarlowickAudioProcessor>();
    settled->prepareToPlay (rate, blockSize);
    restore (*settled, state);

    // The restored correction is built before the first block, so that the
    // pair the player settles on is the restored one.
    settled->spectrumController.runTurnsNow();
    render (*settled, whiteNoise (static_cast<int> (rate), 3), blockSize);

    for (int i = 0; i < 500 && ! settled->spectrumController.player.isSettled(); ++i)
    {
        juce::Thread::sleep (5);
        render (*settled, whiteNoise (blockSize, 4), blockSize);
    }

    ASSERT_TRUE (settled->spectrumController.player.isSettled());
    settled->reset();
    const auto reference = render (*settled, input, blockSize);

    auto cold = std::make_unique<MarlowickAudioProcessor>();
    cold->prepareToPlay (rate, blockSize);
    restore (*cold, state);
    cold->setNonRealtime (true);
    const auto rendered = render (*cold, input, blockSize);

    EXPECT_LT (differenceDb (rendered, reference, 0), -80.0);
    EXPECT_GT (differenceDb (input, reference, 0), -40.0) << "the correction made no difference";
}

// After a reset (a jump in the timeline, the start of a render) nothing of
// the audio before is heard: silence in gives silence out at once.
TEST (OfflineRender, AResetLeavesNoTailOfTheAudioBefore)
{
    constexpr int blockSize = 256;

    for (const auto offline : { false, true })
    {
        SCOPED_TRACE (offline ? "offline" : "real time");
        auto processor = correctedProcessor (blockSize);
        processor->setNonRealtime (offline);
        processor->spectrumController.runTurnsNow();
        render (*processor, whiteNoise (static_cast<int> (rate), 5), blockSize);
        ASSERT_TRUE (processor->spectrumController.player.isSettled());

        processor->reset();
        juce::AudioBuffer<float> silence (2, 8192);
        silence.clear();
        const auto after = render (*processor, silence, blockSize);

        EXPECT_EQ (after.getMagnitude (0, after.getNumSamples()), 0.0f);

        // And the correction still runs: noise in is corrected noise out.
        const auto noise = whiteNoise (4096, 6);
        const auto corrected = render (*processor, noise, blockSize);
        EXPECT_GT (differenceDb (corrected, noise, 0), -40.0);
    }
}

// Offline, a capture keeps every window at any block size: the same count
// at blocks of 256, 4096 and 16384 samples.
TEST (OfflineRender, ACaptureKeepsEveryWindowAtAnyBlockSize)
{
    const auto input = whiteNoise (10 * static_cast<int> (rate), 7);
    std::vector<int> counts;

    for (const auto blockSize : { 256, 4096, 16384 })
    {
        auto processor = std::make_unique<MarlowickAudioProcessor>();
        processor->prepareToPlay (rate, blockSize);
        processor->setNonRealtime (true);
        processor->spectrumController.setCapture (Quillmatch::Side::target, true);
        render (*processor, input, blockSize);
        processor->spectrumController.setCapture (Quillmatch::Side::target, false);

        counts.push_back (processor->spectrumController.sideCopy (Quillmatch::Side::target).blocksProcessed);
    }

    // (10 s - one window) / the hop, whole windows: every one passes the gate.
    EXPECT_EQ (counts[0], (10 * 48000 - SpectrumController::fftSize) / SpectrumController::hopSize + 1);
    EXPECT_EQ (counts[1], counts[0]);
    EXPECT_EQ (counts[2], counts[0]);
}

// A render begins with a reset, after however much the session played in
// real time, however many corrections it heard on the way (each a new pair
// of convolvers) and whenever the worker's turns fell meanwhile: what it
// renders from there, a capture heard while it runs included, is the same
// to the bit.
TEST (OfflineRender, ARenderFromAResetIsTheSameHoweverMuchWasPlayedBefore)
{
    constexpr int blockSize = 512;
    const auto target = whiteNoise (static_cast<int> (rate), 8);
    const auto fresh = whiteNoise (static_cast<int> (rate), 9);
    std::vector<juce::AudioBuffer<float>> renders;

    struct Take
    {
        int played;

        // Amounts heard before the render, the last always back at 100%.
        std::vector<float> amounts;
    };

    for (const auto& take : { Take { 4096, {} }, Take { 4096 + 333, { 0.9f, 1.0f } }, Take { 48000 + 777, { 0.9f, 0.8f, 1.0f } } })
    {
        SCOPED_TRACE (take.played);
        auto processor = correctedProcessor (blockSize);
        processor->spectrumController.runTurnsNow();
        render (*processor, whiteNoise (take.played, 10), blockSize);

        for (const auto amount : take.amounts)
        {
            setParameter (*processor, Amount, amount);
            processor->spectrumController.runTurnsNow();
            render (*processor, whiteNoise (4 * blockSize, 12), blockSize);
        }

        for (int i = 0; i < 500 && ! processor->spectrumController.player.isSettled(); ++i)
        {
            juce::Thread::sleep (5);
            render (*processor, whiteNoise (blockSize, 11), blockSize);
        }

        ASSERT_TRUE (processor->spectrumController.player.isSettled());
        processor->setNonRealtime (true);
        processor->reset();

        // The source is captured while the correction plays (Follow), then
        // the new correction is heard on fresh audio.
        setParameter (*processor, Follow, 0.3f);
        processor->setCapture (Quillmatch::Side::source, true);
        auto rendered = render (*processor, target, blockSize);
        processor->setCapture (Quillmatch::Side::source, false);
        const auto after = render (*processor, fresh, blockSize);
        rendered.setSize (2, rendered.getNumSamples() + after.getNumSamples(), true);

        for (int channel = 0; channel < 2; ++channel)
            rendered.copyFrom (channel, target.getNumSamples(), after, channel, 0, after.getNumSamples());

        renders.push_back (std::move (rendered));
    }

    EXPECT_GT (differenceDb (renders[0], target, 0), -40.0) << "the correction made no difference";
    EXPECT_TRUE (identical (renders[0], renders[1]));
    EXPECT_TRUE (identical (renders[0], renders[2]));
}
