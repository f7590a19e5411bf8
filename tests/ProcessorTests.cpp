/*
 * Feeds buffers to processBlock and checks the output, the capture ring and the engine's values.
 * Input goes to the ring while a side is captured or Live is on, and a test takes the finished
 * windows itself in the worker's place. A correction reaches the output through
 * convolvers.publish, after which the player fades it in during the following blocks with Audition
 * on. Except in one test the worker is stopped, so each step happens in the call that asks for it.
 */
#include "EngineFixture.h"
#include "ProcessorFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>

using namespace Quillmatch;

namespace
{
// Sample i of channel c is (start + step * i) * (c + 1), so a wrong or missing channel shows in
// the value. With start 1, sample 9 is 10 on the left and 20 on the right. The ring tests use
// whole numbers far below 16777216, which floats hold exactly, so they can compare with EXPECT_EQ.
juce::AudioBuffer<float> rampBuffer (int channels, int samples, float start, float step = 1.0f)
{
    juce::AudioBuffer<float> buffer (channels, samples);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, (start + step * static_cast<float> (i)) * static_cast<float> (c + 1));

    return buffer;
}

void process (MarlowickAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

// Publishes a pair running the given response on both channels, up to date
// with the input as the worker's primed pairs are, and plays silence with
// Audition on until the correction is fully heard.
void publishAndHear (MarlowickAudioProcessor& processor, const std::vector<float>& response)
{
    auto& engine = processor.spectrumController;
    auto pair = makeConvolverPair (response);
    pair->position = engine.inputHistory.end();
    engine.convolvers.publish (std::move (pair));
    const auto audition = engine.audition.load();
    // Written to the engine directly, so the Audition parameter keeps its value. The earlier
    // setting is put back at the end, which is why callers switch Audition on again themselves.
    engine.audition.store (true);

    juce::AudioBuffer<float> silence (processor.getTotalNumOutputChannels(), 2048);
    silence.clear();
    juce::MidiBuffer midi;
    processor.processBlock (silence, midi);
    ASSERT_TRUE (engine.player.isSettled());
    engine.audition.store (audition);
}

// Reference the engine's output is held against: y[n] is the sum of h[k] * x[n - k]. The k <= n
// bound treats everything before the first sample as silence, and the result is as long as the
// input, without the tail. For x = 1, 2 and h = 3, 4 it gives 3 and 6 + 4 = 10. Summing in double
// keeps rounding well below the tests' tolerance.
std::vector<float> directConvolution (const std::vector<float>& x, const std::vector<float>& h)
{
    std::vector<float> y (x.size());

    for (size_t n = 0; n < x.size(); ++n)
    {
        double sum = 0.0;

        for (size_t k = 0; k < h.size() && k <= n; ++k)
            sum += static_cast<double> (h[k]) * x[n - k];

        y[n] = static_cast<float> (sum);
    }

    return y;
}
} // namespace

TEST (Processor, DeclaresItselfAsAZeroLatencyEffectWithOneProgram)
{
    auto processor = makeQuietProcessor();

    EXPECT_EQ (processor->getName(), "Quillmatch");
    EXPECT_EQ (processor->getLatencySamples(), 0);
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());
    EXPECT_FALSE (processor->hasEditor()) << "made without a window, it must not offer one";
    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "Default");
    EXPECT_EQ (processor->getProgramName (3), "Default");
    // A bus that is off adds no channels, so the total is 2 although there are two input buses.
    EXPECT_EQ (processor->getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor->getBus (false, 0)->getName(), "Output");

    // The sidechain waits for a host to turn it on.
    ASSERT_EQ (processor->getBusCount (true), 2);
    EXPECT_EQ (processor->getBus (true, 1)->getName(), "Sidechain");
    EXPECT_FALSE (processor->getBus (true, 1)->isEnabled());
    EXPECT_EQ (processor->getBus (true, 1)->getDefaultLayout(), juce::AudioChannelSet::stereo());
}

TEST (Processor, AcceptsMonoAndStereoLayoutsButRefusesStereoToMono)
{
    struct Case
    {
        int in;
        int out;
        int sidechain;
        bool supported;
    };

    // Each row gives main input, output, sidechain and verdict. The main input must be mono or
    // stereo, and the output may not be narrower than it. The sidechain may be off, mono or
    // stereo, but it cannot rescue a refused main layout.
    const Case table[] = { { 1, 1, 0, true }, { 1, 2, 0, true }, { 2, 2, 0, true }, { 2, 1, 0, false }, { 0, 2, 0, false }, { 2, 0, 0, false }, { 0, 1, 0, false }, { 6, 6, 0, false }, { 2, 2, 2, true }, { 2, 2, 1, true }, { 1, 2, 2, true }, { 1, 1, 2, true }, { 2, 2, 6, false }, { 0, 2, 2, false }, { 2, 1, 2, false } };

    auto processor = makeQuietProcessor();

    for (const auto& c : table)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in > 0 ? juce::AudioChannelSet::canonicalChannelSet (c.in) : juce::AudioChannelSet::disabled());
        layout.inputBuses.add (c.sidechain > 0 ? juce::AudioChannelSet::canonicalChannelSet (c.sidechain) : juce::AudioChannelSet::disabled());
        layout.outputBuses.add (c.out > 0 ? juce::AudioChannelSet::canonicalChannelSet (c.out) : juce::AudioChannelSet::disabled());

        EXPECT_EQ (processor->checkBusesLayoutSupported (layout), c.supported) << c.in << " in, " << c.out << " out, sidechain " << c.sidechain;
    }
}

TEST (CaptureRing, FirstWindowCompletesOnThe16384thSampleThenEvery2048)
{
    auto processor = makeQuietProcessor();
    auto& engine = processor->spectrumController;
    engine.setCapture (Quillmatch::Side::target, true);

    auto buffer = rampBuffer (2, 16383, 1.0f);
    process (*processor, buffer);
    EXPECT_FALSE (engine.captureRing.isReady());

    auto one = rampBuffer (2, 1, 16384.0f);
    process (*processor, one);
    ASSERT_TRUE (engine.captureRing.isReady());

    // Stereo In is on by default: the analysis input is left + right, 3x the ramp.
    const auto* window = engine.captureRing.take();
    EXPECT_EQ (window[0], 3.0f);
    EXPECT_EQ (window[16383], 3.0f * 16384.0f);
    // A finished window moves the position back by 2048 instead of to zero: 16384 - 2048 = 14336.
    // The newest 14336 samples are kept, so 2048 more complete the next window, which then starts
    // at ramp value 2049.
    EXPECT_EQ (engine.captureWritePos.load(), 14336);

    auto almost = rampBuffer (2, 2047, 16385.0f);
    process (*processor, almost);
    EXPECT_FALSE (engine.captureRing.isReady());

    auto last = rampBuffer (2, 1, 18432.0f);
    process (*processor, last);
    ASSERT_TRUE (engine.captureRing.isReady());
    window = engine.captureRing.take();
    EXPECT_EQ (window[0], 3.0f * 2049.0f);
    EXPECT_EQ (window[16383], 3.0f * 18432.0f);
}

TEST (CaptureRing, ABlockOf4096CompletesTwoWindowsAndKeepsBoth)
{
    auto processor = makeQuietProcessor();
    auto& engine = processor->spectrumController;
    setParameter (*processor, StereoIn, 0.0f);
    engine.setCapture (Quillmatch::Side::source, true);

    auto first = rampBuffer (1, 16384, 1.0f);
    process (*processor, first);
    engine.captureRing.take();

    auto big = rampBuffer (1, 4096, 16385.0f);
    process (*processor, big);

    // The oldest window comes first. The block's windows end at ramp values 18432 and 20480 and so
    // start at 2049 and 4097. If the second had overwritten the first, the first take would
    // already show 20480.
    for (const auto last : { 16384.0f + 2048.0f, 16384.0f + 4096.0f })
    {
        const auto* window = engine.captureRing.take();
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window[16383], last);
        EXPECT_EQ (window[0], last - 16383.0f);
    }

    EXPECT_EQ (engine.captureRing.take(), nullptr);
}

TEST (CaptureRing, StereoInSumsEveryChannelElseTakesChannelZero)
{
    struct Case
    {
        int channels;
        float stereoIn;
        float expected;
    };

    // Channel c carries (c + 1) x the ramp.
    const Case table[] = { { 2, 1.0f, 3.0f }, { 2, 0.0f, 1.0f }, { 1, 1.0f, 1.0f } };

    for (const auto& c : table)
    {
        auto processor = makeQuietProcessor();

        if (c.channels == 1)
        {
            ASSERT_TRUE (processor->setBusesLayout ({ { juce::AudioChannelSet::mono(), juce::AudioChannelSet::disabled() }, { juce::AudioChannelSet::mono() } }));
        }

        setParameter (*processor, StereoIn, c.stereoIn);
        processor->spectrumController.setCapture (Quillmatch::Side::target, true);

        auto buffer = rampBuffer (c.channels, 16384, 1.0f);
        process (*processor, buffer);

        const auto* window = processor->spectrumController.captureRing.take();
        ASSERT_NE (window, nullptr);
        // Sample 100 of the ramp is 101, so summing both channels gives 303 and channel zero alone
        // 101. With a mono input the sum is that one channel.
        EXPECT_EQ (window[100], c.expected * 101.0f) << c.channels << " channels, Stereo In " << c.stereoIn;
    }
}

TEST (SignalPath, FollowsTheModeTable)
{
    struct Case
    {
        bool captureTarget;
        bool captureSource;
        bool live;
        bool audition;
        bool captures;
        bool convolves;
    };

    // Capturing a side bypasses the correction, even with Live and Audition both on. Live on its
    // own captures as well but lets Audition convolve, and Audition alone convolves without
    // capturing.
    const Case table[] = {
        { true, false, false, true, true, false },
        { false, true, false, true, true, false },
        { true, false, true, true, true, false },
        { false, false, true, true, true, true },
        { false, false, true, false, true, false },
        { false, false, false, true, false, true },
        { false, false, false, false, false, false },
    };

    for (const auto& c : table)
    {
        SCOPED_TRACE (testing::Message() << "target " << c.captureTarget << " source " << c.captureSource << " live " << c.live
                                         << " audition " << c.audition);
        auto processor = makeQuietProcessor();
        auto& engine = processor->spectrumController;

        if (c.convolves)
            publishAndHear (*processor, { 0.5f });

        // Set after publishAndHear, so its 2048 silent samples run before any capture is on and
        // the position below counts just this block's 480.
        engine.captureTarget.store (c.captureTarget);
        engine.captureSource.store (c.captureSource);
        engine.live.store (c.live);
        engine.audition.store (c.audition);

        auto buffer = rampBuffer (2, 480, 1.0f);
        process (*processor, buffer);

        EXPECT_EQ (engine.captureWritePos.load(), c.captures ? 480 : 0);
        const auto gain = c.convolves ? 0.5f : 1.0f;
        EXPECT_NEAR (buffer.getSample (0, 9), 10.0f * gain, 1e-5f);
        EXPECT_NEAR (buffer.getSample (1, 9), 20.0f * gain, 1e-5f);
    }
}

TEST (SignalPath, ConvolvesAnyBlockSizeWithoutLatencyAcrossSlices)
{
    auto processor = makeQuietProcessor();
    auto& engine = processor->spectrumController;
    juce::Random random (3);

    std::vector<float> response (300);
    for (auto& tap : response)
        tap = random.nextFloat() * 2.0f - 1.0f;

    // Published without publishAndHear, so the fade from the dry input falls inside the compared
    // stretch and the check further down has to start after rampLength samples.
    engine.convolvers.publish (makeConvolverPair (response));
    setParameter (*processor, Audition, 1.0f);
    setParameter (*processor, Live, 1.0f);

    const int sizes[] = { 0, 1, 333, 20000, 20001, 45000, 64, 7 };
    std::vector<float> input, output;

    for (auto size : sizes)
    {
        juce::AudioBuffer<float> buffer (2, size);

        for (int i = 0; i < size; ++i)
        {
            const auto x = random.nextFloat() * 2.0f - 1.0f;
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, -x);
            input.push_back (x);
        }

        process (*processor, buffer);

        // The windows are taken as the worker would take them.
        while (engine.captureRing.take() != nullptr)
        {
        }

        for (int i = 0; i < size; ++i)
        {
            output.push_back (buffer.getSample (0, i));
            // The right input is the left negated and both sides run the same response, so the
            // outputs must mirror each other, even during the fade.
            ASSERT_FLOAT_EQ (buffer.getSample (1, i), -buffer.getSample (0, i));
        }
    }

    const auto expected = directConvolution (input, response);

    // Past the fade-in from the dry input, the output is the convolution of
    // everything played.
    for (auto n = static_cast<size_t> (engine.player.rampLength()); n < expected.size(); ++n)
        ASSERT_NEAR (output[n], expected[n], 1e-4f) << "sample " << n;

    // The capture ring kept counting through the slices.
    const auto total = static_cast<int> (input.size());
    // After the first 16384 samples the position runs from 14336 up to 16384 and falls back every
    // 2048. The sizes add up to 85406, and 85406 - 16384 = 69022 leaves 1438 after 33 full steps,
    // so it ends at 15774.
    EXPECT_EQ (engine.captureWritePos.load(), 14336 + (total - 16384) % 2048);
}

TEST (SignalPath, AMonoInputFeedsBothSidesOfAStereoOutput)
{
    auto processor = makeQuietProcessor();
    ASSERT_TRUE (processor->setBusesLayout ({ { juce::AudioChannelSet::mono(), juce::AudioChannelSet::disabled() }, { juce::AudioChannelSet::stereo() } }));
    publishAndHear (*processor, { 0.5f });
    setParameter (*processor, Audition, 1.0f);

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    for (int i = 0; i < 64; ++i)
    {
        buffer.setSample (0, i, 1.0f);
        // A mono layout has one input, so channel 1 is only room for the output and its old
        // contents must not be heard. If they were convolved, the right side would give 61.5
        // instead of 0.5.
        buffer.setSample (1, i, 123.0f);
    }

    process (*processor, buffer);

    EXPECT_NEAR (buffer.getSample (0, 10), 0.5f, 1e-6f);
    EXPECT_NEAR (buffer.getSample (1, 10), 0.5f, 1e-6f);
}

TEST (SampleRateFollowUp, SetsTheSamplerateParameterAndRestartsCapture)
{
    struct Step
    {
        double rate;
        float parameterValue;
        const char* text;
        int hostRate;
    };

    auto processor = makeQuietProcessor();
    auto& engine = processor->spectrumController;
    setParameter (*processor, Samplerate, 0.8f);

    // The first rate equals the construction default, so a restored value survives.
    const Step steps[] = { { 48000.0, 0.8f, "96000", 48000 }, { 44100.0, 0.0f, "44100", 44100 }, { 96000.0, 1.0f, "96000", 96000 }, { 88200.0, 0.73f, "88200", 88200 }, { 192000.0, 0.0f, "44100", 192000 }, { 48000.0, 0.48f, "48000", 48000 } };

    // One processor runs through the steps in order, so each rate is compared with the one before
    // it: 48000 changes nothing at first but does at the end, after 192000. At 192000 the
    // parameter shows 44100 while the engine still holds the host's rate.
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.rate);
        engine.captureWritePos.store (1234);
        engine.needsRecompute.store (false);
        const auto updatesBefore = engine.updateCounter.load();
        const auto changes = engine.hostSampleRate.load() != step.hostRate;

        processor->prepareToPlay (step.rate, 512);

        auto& samplerate = parameter (*processor, Samplerate);
        EXPECT_NEAR (samplerate.getValue(), step.parameterValue, 1e-4f);
        EXPECT_EQ (samplerate.getCurrentValueAsText(), step.text);
        EXPECT_EQ (engine.hostSampleRate.load(), step.hostRate);
        // 1234 stays in place when the rate is the same, so a repeated prepareToPlay does not
        // throw away a capture under way.
        EXPECT_EQ (engine.captureWritePos.load(), changes ? 0 : 1234);
        // A new rate's correction is built before the first block.
        EXPECT_EQ (engine.updateCounter.load() > updatesBefore, changes);
        EXPECT_FALSE (engine.needsRecompute.load());
    }
}

TEST (SampleRateFollowUp, ARateChangeMidCaptureKeepsTheSignalPathWorking)
{
    // Made without makeQuietProcessor, so the worker runs beside the audio calls. The rate changes
    // fall between blocks.
    auto processor = std::make_unique<MarlowickAudioProcessor>();
    auto& engine = processor->spectrumController;
    setParameter (*processor, Audition, 1.0f);
    processor->prepareToPlay (48000.0, 512);

    for (int block = 0; block < 200; ++block)
    {
        if (block == 50)
            processor->prepareToPlay (44100.0, 512);
        if (block == 120)
            processor->prepareToPlay (96000.0, 333);

        auto buffer = rampBuffer (2, block % 2 == 0 ? 512 : 333, 0.001f, 0.0f);
        process (*processor, buffer);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));

        // Gives the worker time to run between blocks, which otherwise follow each other far
        // faster than real time.
        if (block % 20 == 0)
            juce::Thread::sleep (5);
    }

    EXPECT_EQ (engine.hostSampleRate.load(), 96000);
}

// A sample that is not finite is convolved as silence: it cannot poison the
// convolvers' history, and the rest of the output is the convolution of the
// input with that sample at zero.
TEST (SignalPath, ASampleThatIsNotFiniteIsConvolvedAsSilence)
{
    juce::Random random (8);
    std::vector<float> response (3000);
    for (auto& tap : response)
        tap = 0.01f * (random.nextFloat() - 0.5f);
    response[0] = 1.0f;

    for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE (bad);
        auto processor = makeQuietProcessor();
        publishAndHear (*processor, response);
        processor->spectrumController.audition.store (true);

        std::vector<float> input, output;

        // The bad sample has index 3 * 256 + 17 = 785 in the stream. With 3000 taps it stays in
        // the history up to index 3784, and the 5120 samples played reach past that, so both its
        // effect and the recovery would show.
        for (int block = 0; block < 20; ++block)
        {
            juce::AudioBuffer<float> buffer (2, 256);

            for (int i = 0; i < 256; ++i)
            {
                const auto x = random.nextFloat() - 0.5f;
                buffer.setSample (0, i, block == 3 && i == 17 ? bad : x);
                buffer.setSample (1, i, x);
                input.push_back (block == 3 && i == 17 ? 0.0f : x);
            }

            process (*processor, buffer);
            output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 256);
        }

        // The history before the input was the silence played to hear the
        // correction.
        const auto expected = directConvolution (input, response);

        for (size_t n = 0; n < output.size(); ++n)
            ASSERT_NEAR (output[n], expected[n], 1e-4f) << "sample " << n;
    }
}

// A pair whose convolvers could not be prepared (memory ran out) leaves the
// audio as it is instead of muting it.
TEST (SignalPath, APairThatCouldNotBePreparedPassesTheAudioThrough)
{
    auto processor = makeQuietProcessor();
    auto pair = std::make_unique<ConvolverPair>();
    // init is given no response and fails, and ready is cleared by hand before publishing, so the
    // player gets a pair it must not run.
    ASSERT_FALSE (pair->leftConvolver.init (64, nullptr, 100));
    pair->ready = false;
    processor->spectrumController.convolvers.publish (std::move (pair));
    setParameter (*processor, Audition, 1.0f);

    for (int block = 0; block < 4; ++block)
    {
        auto buffer = rampBuffer (2, 480, 1.0f);
        process (*processor, buffer);
        EXPECT_NEAR (buffer.getSample (0, 9), 10.0f, 1e-5f);
        EXPECT_NEAR (buffer.getSample (1, 9), 20.0f, 1e-5f);
    }

    // The player must also count as settled, rather than go on waiting to fade in a pair that
    // cannot be heard.
    EXPECT_TRUE (processor->spectrumController.player.isSettled());
}

// A broken host's rate, or one no audio is recorded at, leaves nothing to
// synthesise from: no correction is built, nothing is read outside the curve,
// and Audition passes the audio.
TEST (SampleRateFollowUp, AHostRateOfZeroOrNonsenseSynthesisesNothingAndPassesTheAudioThrough)
{
    // The engine holds 0 when there is no usable rate. A NaN compares false with both limits, so
    // it is refused only by a check that asks whether the rate lies inside the range. Converting
    // NaN, infinity or 1.0e12 to int is undefined, so that check has to come before the
    // conversion.
    for (const auto rate : { 0.0, -48000.0, 1.0, 7999.0, 768001.0, 1.0e7, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1.0e12 })
    {
        SCOPED_TRACE (rate);
        auto processor = makeQuietProcessor();
        auto& engine = processor->spectrumController;
        {
            // The guard lasts to the end of this inner block, so it is released before
            // prepareToPlay and runTurn are called.
            const auto turns = engine.holdTurns();
            // Both sides are set, so an empty liveIr can only be due to the rate.
            setFlatSide (engine, Side::target, 2.0f, 1);
            setFlatSide (engine, Side::source, 1.0f, 1);
        }

        processor->prepareToPlay (rate, 512);
        setParameter (*processor, Audition, 1.0f);
        engine.runTurn();

        EXPECT_EQ (engine.hostSampleRate.load(), 0);
        EXPECT_TRUE (engine.liveIr.empty());

        for (int block = 0; block < 3; ++block)
        {
            auto buffer = rampBuffer (2, 512, 0.001f, 0.001f);
            process (*processor, buffer);
            EXPECT_NEAR (buffer.getSample (0, 300), 0.301f, 1e-6f);
        }
    }
}
