#include "BandLevels.h"
#include "ProcessorFixture.h"
#include "SignalGenerators.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace Quillmatch;

namespace
{
constexpr double sampleRate = 48000.0;

// Plays a mono signal through processBlock on its own thread, as a host's
// audio thread would, in blocks of the given size. While capturing, it waits
// after each hop for the worker to take the window so every window is
// analysed, however fast this machine is.
std::vector<float> play (MarlowickAudioProcessor& processor, const std::vector<float>& signal, int blockSize, bool paceByWorker)
{
    std::vector<float> output;
    output.reserve (signal.size());

    std::thread audioThread ([&]
                             {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        auto& ring = processor.spectrumController.captureRing;

        for (size_t start = 0; start + static_cast<size_t> (blockSize) <= signal.size(); start += static_cast<size_t> (blockSize))
        {
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, signal.data() + start, blockSize);

            processor.processBlock (buffer, midi);
            output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);

            while (paceByWorker && ring.isReady())
                std::this_thread::sleep_for (std::chrono::microseconds (500));
        } });

    audioThread.join();
    return output;
}

void waitForRecompute (SpectrumController& engine)
{
    for (int i = 0; i < 1000 && engine.needsRecompute.load(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));

    // The flag clears when a recompute starts; give it time to publish.
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
}
} // namespace

TEST (MatchingEndToEnd, TheCorrectedSourceTakesTheTargetsToneWithoutLatency)
{
    auto processor = std::make_unique<MarlowickAudioProcessor>();
    auto& engine = processor->spectrumController;
    processor->prepareToPlay (sampleRate, 512);

    const auto seconds = 15;
    const auto length = static_cast<int> (sampleRate) * seconds;
    const auto target = pinkNoise (length, 1);
    const auto source = knownEq (pinkNoise (length, 2), sampleRate);

    engine.setCapture (Quillmatch::Side::target, true);
    play (*processor, target, 512, true);
    engine.setCapture (Quillmatch::Side::target, false);

    engine.setCapture (Quillmatch::Side::source, true);
    play (*processor, source, 512, true);
    engine.setCapture (Quillmatch::Side::source, false);

    ASSERT_GT (engine.targetResponse.blocksProcessed, 300);
    ASSERT_GT (engine.sourceResponse.blocksProcessed, 300);
    waitForRecompute (engine);

    setParameter (*processor, Audition, 1.0f);
    const auto fresh = knownEq (pinkNoise (length, 3), sampleRate);
    auto output = play (*processor, fresh, 480, false);
    output.erase (output.begin(), output.begin() + static_cast<long> (sampleRate));

    const auto expected = thirdOctaveLevels (target, sampleRate, -13, 11);
    const auto before = thirdOctaveLevels (fresh, sampleRate, -13, 11);
    const auto after = thirdOctaveLevels (output, sampleRate, -13, 11);

    auto largestErrorBefore = 0.0;

    for (size_t band = 0; band < expected.size(); ++band)
    {
        const auto centre = 1000.0 * std::pow (2.0, (static_cast<int> (band) - 13) / 3.0);
        EXPECT_NEAR (after[band], expected[band], 1.0) << "band " << centre << " Hz";
        largestErrorBefore = std::max (largestErrorBefore, std::abs (before[band] - expected[band]));
    }

    // The fixture really was off by several dB before the correction.
    EXPECT_GT (largestErrorBefore, 4.0);

    // An impulse after silence comes out at once: the first output sample is
    // the response's largest.
    std::vector<float> impulse (20480, 0.0f);
    impulse[16384] = 1.0f;
    const auto response = play (*processor, impulse, 512, false);
    const auto peak = std::max_element (response.begin() + 16384, response.end(), [] (float a, float b)
                                        { return std::abs (a) < std::abs (b); });
    EXPECT_EQ (peak - response.begin(), 16384);
    EXPECT_GT (*peak, 0.1f);
}
