#include "ExampleProduction.h"
#include "OfflineLoudness.h"
#include "ProcessorFixture.h"
#include "SignalGenerators.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Quillmatch;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int seconds = 16;

// The example's pair: a reference production, and a mix of another take
// played through a known EQ (+6 dB under 200 Hz, -5 dB at 2 kHz, +4 dB over
// 8 kHz), each captured as its side.
std::unique_ptr<MarlowickAudioProcessor> matchedProcessor (const juce::AudioBuffer<float>& mix)
{
    auto processor = makeQuietProcessor();
    processor->prepareToPlay (rate, blockSize);
    processor->setNonRealtime (true);
    auto& engine = processor->spectrumController;

    engine.setCapture (Side::target, true);
    streamThrough (*processor, productionTake (1, rate, seconds), blockSize);
    engine.setCapture (Side::source, true);
    streamThrough (*processor, mix, blockSize);
    engine.setCapture (Side::source, false);
    return processor;
}
} // namespace

// With Level Match on, AUDITION IR on and off play the mix at the same
// integrated loudness (libebur128, within 0.5 LU), where without it the
// correction moves the loudness by more than that; the read-out's gain is
// the move it took out, to within 0.5 dB.
TEST (LevelMatch, AuditionOnAndOffPlayAtTheSameLoudness)
{
    auto mix = productionTake (2, rate, seconds);
    const KnownEq eq (rate);

    for (int channel = 0; channel < 2; ++channel)
        eq.apply (mix.getWritePointer (channel), static_cast<size_t> (mix.getNumSamples()));

    auto processor = matchedProcessor (mix);
    auto& engine = processor->spectrumController;
    const auto dry = integratedLufs (streamThrough (*processor, mix, blockSize), rate);

    setParameter (*processor, Audition, 1.0f);
    const auto corrected = integratedLufs (streamThrough (*processor, mix, blockSize), rate);
    EXPECT_EQ (engine.levelMatchGain.load(), 1.0f);

    setParameter (*processor, LevelMatch, 1.0f);
    const auto matched = integratedLufs (streamThrough (*processor, mix, blockSize), rate);
    const auto scaledDb = 20.0 * std::log10 (static_cast<double> (engine.levelMatchGain.load()));

    EXPECT_GT (std::abs (corrected - dry), 0.5) << "the correction left the loudness as it was";
    EXPECT_NEAR (matched, dry, 0.5);
    EXPECT_NEAR (scaledDb, dry - corrected, 0.5);
}
