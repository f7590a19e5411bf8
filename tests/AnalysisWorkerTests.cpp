#include "EngineFixture.h"
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <unistd.h>

using namespace Quillmatch;

namespace
{
constexpr int size = SpectrumController::fftSize;

// The analysis window's sum and its gain for a sine centred on a bin: a Hann
// window over 16383 spans, scaled to the power of the window spectra were
// analysed with before.
const auto windowScale = std::sqrt (0.4006 / 0.375);
const auto windowSum = static_cast<float> (0.5 * (size - 1) * windowScale);
const auto sineGain = static_cast<float> (0.5 * windowScale);

std::vector<float> constantWindow (float value)
{
    return std::vector<float> (size, value);
}

// Waits (without asserting any speed) until the condition holds or a
// generous limit passes.
template <typename Condition>
bool eventually (Condition&& condition)
{
    // 2000 checks with 5 ms sleeps allow at least ten seconds. The condition is called many times,
    // and once more after the last sleep, so it must be repeatable.
    for (int i = 0; i < 2000; ++i)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    return condition();
}
} // namespace

TEST (AnalysisWorker, TheAdaptiveGateFollowsTheTabledSteps)
{
    struct Step
    {
        float gateBefore;
        float level;
        bool accepted;
        float gateAfter;
    };

    // A louder window raises the gate by a fifth of the gap: from -90 towards -20 that is 14,
    // giving -76, and from -70 it is 10, giving -60. A quieter one that is still accepted lowers
    // it by a hundredth: 15 below -30 gives -30.15. At 21 below the window is refused and the gate
    // stays, as it does for a level equal to a gate of -90 and for digital silence.
    const Step steps[] = {
        { -90.0f, -20.0f, true, -70.0f }, // -76, raised to the floor
        { -70.0f, -20.0f, true, -60.0f },
        { -30.0f, -45.0f, true, -30.15f },
        { -30.0f, -51.0f, false, -30.0f },
        { -90.0f, -90.0f, false, -90.0f },
        { -90.0f, -INFINITY, false, -90.0f },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (testing::Message() << "gate " << step.gateBefore << " level " << step.level);
        // A new engine for each row, so neither the gate nor the block count carries over from the
        // row before.
        auto engine = makeManualEngine();
        engine->setCapture (Quillmatch::Side::target, true);
        engine->targetGateDb = step.gateBefore;
        auto window = constantWindow (0.5f);

        engine->analyseWindow (window.data(), step.level);

        EXPECT_NEAR (engine->targetGateDb, step.gateAfter, 1e-4f);
        EXPECT_EQ (engine->targetResponse.blocksProcessed, step.accepted ? 1 : 0);
        EXPECT_EQ (engine->targetResponse.magnitudes[0] > 0.0f, step.accepted);
        // Only the target is capturing, so the source must stay empty even when the window is
        // accepted.
        EXPECT_EQ (engine->sourceResponse.blocksProcessed, 0);
        // Expected for the refused rows as well as the accepted ones.
        EXPECT_TRUE (engine->needsRecompute.load());
    }
}

TEST (AnalysisWorker, ScalesTheSpectrumSoAConstantOneGivesTheWindowSum)
{
    auto engine = makeManualEngine();
    engine->captureTarget.store (true);
    engine->captureSource.store (true);
    auto window = constantWindow (1.0f);

    engine->analyseWindow (window.data(), -10.0f);

    EXPECT_NEAR (engine->targetResponse.magnitudes[0], windowSum / 8192.0f, 1e-3f);
    EXPECT_EQ (engine->sourceResponse.magnitudes[0], engine->targetResponse.magnitudes[0]);

    // A sine centred on bin 512 reads about 0.517 x its amplitude there and at the mirror.
    auto sineEngine = makeManualEngine();
    sineEngine->captureSource.store (true);
    std::vector<float> sine (size);
    for (int i = 0; i < size; ++i)
        sine[i] = 0.8f * std::sin (2.0f * juce::MathConstants<float>::pi * 512.0f * static_cast<float> (i) / 16384.0f);

    sineEngine->analyseWindow (sine.data(), -10.0f);

    EXPECT_NEAR (sineEngine->sourceResponse.magnitudes[512], sineGain * 0.8f, 0.005f);
    EXPECT_NEAR (sineEngine->sourceResponse.magnitudes[size - 512], sineGain * 0.8f, 0.005f);
}

// White noise gives the magnitudes the earlier window gave it (a spectrum
// saved then and one captured now meet at one level), and a quiet lowest
// octave under a loud midrange is read as it is, as it reads alone: the
// earlier window's pedestal leaked the midrange into it by several dB.
TEST (AnalysisWorker, TheWindowKeepsTheLevelOfNoiseAndTheMidrangeOutOfTheLowestOctave)
{
    constexpr int windows = 24;
    constexpr double rate = 48000.0;
    juce::Random random (5);
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    juce::dsp::IIR::Filter<float> lowPass (Coefficients::makeLowPass (rate, 45.0, 0.7f));
    // The midrange's high-pass falls 48 dB per octave: nothing of it reaches
    // the lowest octave but through the window.
    std::array<juce::dsp::IIR::Filter<float>, 4> midHigh;

    for (auto& filter : midHigh)
        filter.coefficients = Coefficients::makeHighPass (rate, 400.0, 0.7f);

    juce::dsp::IIR::Filter<float> midLow (Coefficients::makeLowPass (rate, 4000.0, 0.7f));

    auto white = makeManualEngine();
    auto music = makeManualEngine();
    auto bassAlone = makeManualEngine();

    for (auto* engine : { white.get(), music.get(), bassAlone.get() })
        engine->captureSource.store (true);

    std::vector<float> noise (size), window (size), bass (size);
    double lowPower = 0.0, midPower = 0.0;

    for (int w = 0; w < windows; ++w)
    {
        for (int n = 0; n < size; ++n)
        {
            noise[static_cast<size_t> (n)] = random.nextFloat() - 0.5f;
            const auto low = 0.003f * lowPass.processSample (random.nextFloat() - 0.5f);
            auto mid = midLow.processSample (random.nextFloat() - 0.5f);

            for (auto& filter : midHigh)
                mid = filter.processSample (mid);

            lowPower += static_cast<double> (low) * low;
            midPower += static_cast<double> (mid) * mid;
            window[static_cast<size_t> (n)] = low + mid;
            bass[static_cast<size_t> (n)] = low;
        }

        white->analyseWindow (noise.data(), -10.0f);
        music->analyseWindow (window.data(), -10.0f);
        bassAlone->analyseWindow (bass.data(), -10.0f);
    }

    // Uniform noise of variance 1/12: the earlier window's mean magnitude
    // for it, sqrt (pi / 4 x 16384 x 0.4006 / 12) / 8192, at every bin.
    const auto expected = std::sqrt (juce::MathConstants<double>::pi / 4.0 * size * 0.4006 / 12.0) / 8192.0;
    double whiteSum = 0.0;

    for (int k = 100; k < 8000; ++k)
        whiteSum += white->sourceResponse.magnitudes[static_cast<size_t> (k)] / windows;

    EXPECT_NEAR (20.0 * std::log10 (whiteSum / 7900.0 / expected), 0.0, 0.05);

    // The midrange holds 45 dB more than the octave under 45 Hz.
    ASSERT_GT (10.0 * std::log10 (midPower / lowPower), 45.0);
    const auto averageDb = [&] (const FrequencyResponse& side, double fromHz, double toHz)
    {
        double sum = 0.0;
        int bins = 0;

        for (auto k = static_cast<int> (fromHz * size / rate); k <= static_cast<int> (toHz * size / rate); ++k, ++bins)
            sum += side.magnitudes[static_cast<size_t> (k)];

        return 20.0 * std::log10 (sum / bins);
    };

    EXPECT_NEAR (averageDb (music->sourceResponse, 25.0, 40.0), averageDb (bassAlone->sourceResponse, 25.0, 40.0), 0.3);
}

TEST (AnalysisWorker, LiveFftKeepsTheLastSixteenFramesOldestFirst)
{
    auto engine = makeManualEngine();
    engine->live.store (true);
    // Lowered first, so that the last check can show live frames alone do not ask for a recompute.
    engine->needsRecompute.store (false);

    for (int frame = 1; frame <= 20; ++frame)
    {
        auto window = constantWindow (static_cast<float> (frame));
        // Neither side is capturing and the level is very low, yet the frame must still reach the
        // live history.
        engine->analyseWindow (window.data(), -100.0f);
    }

    const auto frames = engine->copyLiveFrames();
    ASSERT_EQ (frames.size(), 16u);

    // Of frames 1 to 20 the last sixteen are 5 to 20, so the first ratio is 5 / 5 and the last 20
    // / 5 = 4. Dividing by the oldest frame cancels the spectrum's scale.
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_NEAR (frames[i][0] / frames[0][0], static_cast<float> (i + 5) / 5.0f, 1e-4f);

    EXPECT_EQ (engine->targetResponse.blocksProcessed, 0);
    EXPECT_FALSE (engine->needsRecompute.load());
}

TEST (AnalysisWorker, ATurnAnalysesEveryWaitingWindowThenRecomputesOnce)
{
    auto engine = makeManualEngine();
    engine->setCapture (Quillmatch::Side::target, true);

    juce::Random random (9);
    std::vector<float> window (size);

    // Two whole windows, the second after a restart of the ring.
    for (int value : { 1, 2 })
    {
        for (auto& x : window)
            x = static_cast<float> (value) + 0.01f * (random.nextFloat() - 0.5f);

        engine->captureWritePos.store (0);
        engine->captureSamples (window.data(), size);
    }

    const auto counter = engine->updateCounter.load();
    EXPECT_TRUE (engine->runTurn());
    EXPECT_FALSE (engine->runTurn());

    EXPECT_EQ (engine->targetResponse.blocksProcessed, 2);
    EXPECT_NEAR (engine->targetResponse.magnitudes[0], 3.0f * windowSum / 8192.0f, 3e-3f);
    EXPECT_EQ (engine->updateCounter.load(), counter + 3);
    EXPECT_TRUE (engine->deltaValid.load());
    EXPECT_EQ (engine->liveIr.size(), 8192u);
    EXPECT_EQ (engine->exportedIr.size(), 1024u);
    EXPECT_TRUE (engine->convolvers.hasPending());
}

TEST (AnalysisWorker, ClearAndSwapActOnTheWholeResponses)
{
    auto engine = makeManualEngine();
    applyParameters (*engine);
    fillResponse (engine->targetResponse, 3, [] (int)
                  { return 2.0f; });
    fillResponse (engine->sourceResponse, 5, [] (int)
                  { return 1.0f; });
    engine->targetGateDb = -40.0f;
    engine->sourceGateDb = -50.0f;

    engine->swapResponses();
    EXPECT_EQ (engine->targetResponse.blocksProcessed, 5);
    EXPECT_EQ (engine->sourceResponse.blocksProcessed, 3);
    // The gates stay with their sides: only the responses change places.
    EXPECT_EQ (engine->targetGateDb, -40.0f);
    // After the swap the target reads 1 and the source 2, so the ratio is 0.5. No turn has run, so
    // swapResponses itself must have refreshed the delta.
    EXPECT_NEAR (engine->deltaResponse[100], 0.5f, 1e-6f);
    // Checks the request and lowers it in one step, so the check at the end can only see the one
    // clear makes.
    EXPECT_TRUE (engine->needsRecompute.exchange (false));

    engine->clear (Quillmatch::Side::source);
    EXPECT_EQ (engine->sourceResponse.blocksProcessed, 0);
    EXPECT_EQ (engine->sourceResponse.magnitudes[100], 0.0f);
    EXPECT_EQ (engine->sourceGateDb, -90.0f);
    // With one side empty there is nothing to compare, and the delta falls back to 1, no change.
    EXPECT_NEAR (engine->deltaResponse[100], 1.0f, 1e-6f);
    EXPECT_TRUE (engine->needsRecompute.load());
}

TEST (AnalysisWorker, ASmoothChangeWithNoAudioRebuildsEverythingWithinATurn)
{
    auto processor = std::make_unique<MarlowickAudioProcessor>();
    auto& engine = processor->spectrumController;

    {
        const auto turns = engine.holdTurns();
        reshapeSide (engine, Side::target, 1, [] (int k)
                     { return 1.0f + 0.5f * std::sin (static_cast<float> (k) * 0.05f); });
        reshapeSide (engine, Side::source, 1, [] (int)
                     { return 1.0f; });
    }
    ASSERT_TRUE (eventually ([&]
                             { return ! engine.needsRecompute.load() && engine.deltaValid.load(); }));

    // The counter moves last in a recompute: once it stays put, the one that
    // cleared the flag has published everything.
    for (auto previous = -1; previous != engine.updateCounter.load();)
    {
        previous = engine.updateCounter.load();
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }

    const auto before = engine.takeSnapshot();
    // Playing the part of the audio thread: the pair published so far is claimed.
    const std::unique_ptr<ConvolverPair> claimed (engine.convolvers.take());
    const auto liveBefore = engine.liveIrCopy();

    setParameter (*processor, Smooth, 0.8f);
    ASSERT_TRUE (eventually ([&]
                             { return engine.updateCounter.load() > before.updateCounter; }));

    const auto after = engine.takeSnapshot();
    EXPECT_EQ (after.updateCounter, before.updateCounter + 1);
    EXPECT_NE (after.deltaResponse, before.deltaResponse);
    EXPECT_NE (after.exportedIr, before.exportedIr);
    EXPECT_TRUE (engine.convolvers.hasPending());
    EXPECT_NE (engine.liveIrCopy(), liveBefore);
}

TEST (AnalysisWorker, StoppingMidCaptureEndsAfterTheCurrentTurn)
{
    auto engine = std::make_unique<SpectrumController>();
    engine->setCapture (Quillmatch::Side::target, true);
    std::vector<float> noise (4096);
    juce::Random random (5);

    // 40 blocks of 4096 are 163840 samples, ten windows' length, with pauses in which the worker
    // can run.
    for (int block = 0; block < 40; ++block)
    {
        for (auto& x : noise)
            x = random.nextFloat() - 0.5f;
        engine->captureSamples (noise.data(), static_cast<int> (noise.size()));
        std::this_thread::sleep_for (std::chrono::milliseconds (3));
    }

    engine->stopWorkerThread();
    // A thread that is no longer joinable has been joined, so the count can be read below without
    // the lock.
    EXPECT_FALSE (engine->workerThread.joinable());
    const auto count = engine->targetResponse.blocksProcessed;
    EXPECT_GT (count, 0);

    // 40960 more samples, over two windows' length: enough to raise the count if anything were
    // still analysing.
    for (int block = 0; block < 10; ++block)
        engine->captureSamples (noise.data(), static_cast<int> (noise.size()));
    std::this_thread::sleep_for (std::chrono::milliseconds (50));

    EXPECT_EQ (engine->targetResponse.blocksProcessed, count);
}

namespace
{
// Captures 3 s of -20 dBFS noise into the target through processBlock, one
// worker turn per hop, with one sample of both channels replaced by the given
// value.
std::unique_ptr<MarlowickAudioProcessor> captureNoiseWith (float badSample)
{
    auto processor = makeQuietProcessor();
    auto& engine = processor->spectrumController;
    engine.setCapture (Quillmatch::Side::target, true);

    juce::Random random (21);
    juce::AudioBuffer<float> block (2, SpectrumController::hopSize);
    juce::MidiBuffer midi;

    // Uniform noise has an RMS of its peak divided by the square root of 3, so a peak of 0.1 x
    // sqrt (3) gives 0.1, which is -20 dBFS. A random value is drawn even for the replaced sample,
    // so runs with different bad values share all their other samples.
    for (int hop = 0; hop < 70; ++hop)
    {
        for (int i = 0; i < SpectrumController::hopSize; ++i)
        {
            const auto x = 0.1f * std::sqrt (3.0f) * (2.0f * random.nextFloat() - 1.0f);
            block.setSample (0, i, hop == 20 && i == 100 ? badSample : x);
            block.setSample (1, i, hop == 20 && i == 100 ? badSample : x);
        }

        processor->processBlock (block, midi);
        engine.runTurn();
    }

    return processor;
}
} // namespace

TEST (AnalysisWorker, ASampleThatIsNotFiniteCountsAsSilence)
{
    const auto clean = captureNoiseWith (0.0f);
    const auto& expected = clean->spectrumController.targetResponse;
    // Seven hops pass before the eighth completes the first window, and each later hop completes
    // another: 70 - 7 = 63. Asserted first, since comparing two empty responses would prove
    // nothing.
    ASSERT_EQ (expected.blocksProcessed, 63);

    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE (bad);
        const auto spoiled = captureNoiseWith (bad);
        const auto& engine = spoiled->spectrumController;

        // A single NaN or infinity added into the power would make the whole figure useless.
        EXPECT_TRUE (std::isfinite (engine.inputPower.load()));
        EXPECT_EQ (engine.targetResponse.blocksProcessed, expected.blocksProcessed);

        // Exact equality with the run that had a zero in that place. A NaN equals nothing, so one
        // that got through would fail here too; the assert stops at the first such bin instead of
        // reporting thousands.
        for (int k = 0; k < size; ++k)
            ASSERT_EQ (engine.targetResponse.magnitudes[static_cast<size_t> (k)], expected.magnitudes[static_cast<size_t> (k)]) << "bin " << k;
    }
}

TEST (AnalysisWorker, AWindowCapturedBeforeACaptureStartsOrStopsIsFiledUnderNeitherSide)
{
    auto engine = makeManualEngine();
    std::vector<float> noise (size);
    juce::Random random (4);
    for (auto& x : noise)
        x = random.nextFloat() - 0.5f;

    // Waiting in the capture ring when the capture moves to the other side.
    engine->setCapture (Quillmatch::Side::target, true);
    engine->captureSamples (noise.data(), size);
    // Makes sure a whole window really is waiting; otherwise the zero counts below would hold for
    // the wrong reason.
    ASSERT_TRUE (engine->captureRing.isReady());
    engine->setCapture (Quillmatch::Side::source, true);
    // The waiting window was recorded for the target, which has stopped, and before the source
    // started, so this turn must drop it.
    engine->runTurn();
    EXPECT_EQ (engine->targetResponse.blocksProcessed, 0);
    EXPECT_EQ (engine->sourceResponse.blocksProcessed, 0);

    // A window of the capture that is running counts.
    engine->captureSamples (noise.data(), size);
    engine->runTurn();
    EXPECT_EQ (engine->sourceResponse.blocksProcessed, 1);
    EXPECT_EQ (engine->targetResponse.blocksProcessed, 0);
}

// A side listening to the second input hears that input alone, exactly as it
// would hear the same signal on the main input, while the other side captures
// the main input at the same time; starting or stopping one side's capture
// drops only the windows of its own input.
TEST (AnalysisWorker, TwoSidesCaptureAtOnceFromTwoInputs)
{
    const auto noise = [] (int seed, float level)
    {
        std::vector<float> samples (size);
        juce::Random random (seed);
        for (auto& x : samples)
            x = level * (random.nextFloat() - 0.5f);
        return samples;
    };
    const auto mainSignal = noise (5, 1.0f);
    const auto secondSignal = noise (6, 0.25f);

    // What each side gets from its signal alone, on the main input.
    const auto alone = [] (Side side, const std::vector<float>& signal)
    {
        // Each reference comes from its own engine with a single capture, so nothing of the other
        // signal can be in it.
        auto engine = makeManualEngine();
        engine->setCapture (side, true);
        engine->captureSamples (signal.data(), size);
        engine->runTurn();
        return engine->response (side).magnitudes;
    };

    auto engine = makeManualEngine();
    engine->openSecondInput (true);
    // Set before the captures start. On a shared input, starting the source would take the capture
    // away from the target, as in the test before; the two asserts below confirm that both run.
    engine->listenToSecondInput (Side::target, true);
    engine->setCapture (Side::target, true);
    engine->setCapture (Side::source, true);
    ASSERT_TRUE (engine->captureTarget.load());
    ASSERT_TRUE (engine->captureSource.load());

    engine->captureSamples (mainSignal.data(), size);
    engine->captureSecondSamples (secondSignal.data(), size);
    engine->runTurn();

    EXPECT_EQ (engine->targetResponse.blocksProcessed, 1);
    EXPECT_EQ (engine->sourceResponse.blocksProcessed, 1);
    // Equal in every bin, so no trace of the other input may leak in, even though one turn
    // analysed both.
    EXPECT_EQ (engine->targetResponse.magnitudes, alone (Side::target, secondSignal));
    EXPECT_EQ (engine->sourceResponse.magnitudes, alone (Side::source, mainSignal));

    // The next window of each input (a hop later) waiting when the target's
    // capture stops: the second input's is dropped, the main input's counts.
    engine->captureSamples (mainSignal.data(), SpectrumController::hopSize);
    engine->captureSecondSamples (secondSignal.data(), SpectrumController::hopSize);
    // The waiting second-input window belonged to the capture that stops here. The source never
    // listened to that input, so its own waiting window must survive.
    engine->setCapture (Side::target, false);
    engine->runTurn();

    EXPECT_TRUE (engine->captureSource.load());
    EXPECT_EQ (engine->targetResponse.blocksProcessed, 1);
    EXPECT_EQ (engine->sourceResponse.blocksProcessed, 2);
}

namespace
{
// Context switches of every thread of this process but the calling one.
long otherThreadsSwitches()
{
    // The directories under /proc/self/task are named by kernel thread id, which gettid returns,
    // so the name identifies this thread's own entry.
    const auto self = juce::String (static_cast<int> (gettid()));
    long total = 0;

    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        if (task.getFileName() == self)
            continue;

        // The text searched for ends both the voluntary and the nonvoluntary line, so both are
        // added. A thread that has ended meanwhile gives no text and adds nothing.
        for (const auto& line : juce::StringArray::fromLines (task.getChildFile ("status").loadFileAsString()))
            if (line.contains ("ctxt_switches:"))
                total += line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
    }

    return total;
}
} // namespace

// Instances with nothing to do but play cost nothing: their workers sleep
// instead of waking on a timer, and a change wakes them at once.
TEST (AnalysisWorker, IdleWorkersSleepUntilAChangeWakesThem)
{
    std::vector<std::unique_ptr<MarlowickAudioProcessor>> processors;

    for (int i = 0; i < 8; ++i)
    {
        processors.push_back (std::make_unique<MarlowickAudioProcessor> (nullptr));

        // Every second instance auditions, 0, 2, 4 and 6, so idleness is checked with the feature
        // on and off.
        if (i % 2 == 0)
            setParameter (*processors.back(), Audition, 1.0f);
    }

    // Let the first turns (the recompute a new instance asks for) pass.
    ASSERT_TRUE (eventually ([&]
                             { return std::none_of (processors.begin(), processors.end(), [] (const auto& p)
                                                    { return p->spectrumController.needsRecompute.load(); }); }));
    // The flag can be lowered before a recompute has finished, so the workers get time to complete
    // it and fall asleep.
    std::this_thread::sleep_for (std::chrono::milliseconds (200));

    // Polling every 50 ms, they would switch 80 times in half a second; the
    // margin leaves room for the process's other threads (a sanitiser's).
    const auto before = otherThreadsSwitches();
    std::this_thread::sleep_for (std::chrono::milliseconds (500));
    EXPECT_LT (otherThreadsSwitches() - before, 30) << "8 idle workers woke during half a second";

    auto& engine = processors.front()->spectrumController;
    // Read before the change, so a worker that answers at once cannot be missed.
    const auto counter = engine.updateCounter.load();
    setParameter (*processors.front(), Smooth, 0.3f);
    const auto began = std::chrono::steady_clock::now();
    ASSERT_TRUE (eventually ([&]
                             { return engine.updateCounter.load() != counter; }));
    // The wait above allows far longer, so a worker that wakes late fails here on its time, and
    // one that never wakes fails the wait.
    EXPECT_LT (std::chrono::steady_clock::now() - began, std::chrono::milliseconds (500)) << "the change waited for a timer";
}
