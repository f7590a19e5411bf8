#include "ExampleProduction.h"
#include "ProcessorFixture.h"
#include "SignalGenerators.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Quillmatch;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int seconds = 16;

// Streams a production through the processor offline, as a host renders it,
// and returns what came out.
juce::AudioBuffer<float> render (MarlowickAudioProcessor& processor, const juce::AudioBuffer<float>& input)
{
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;

    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, std::min (blockSize, output.getNumSamples() - start));
        processor.processBlock (block, midi);
    }

    return output;
}

double integratedLufs (const juce::AudioBuffer<float>& audio)
{
    auto* state = ebur128_init (2, static_cast<unsigned long> (rate), EBUR128_MODE_I);
    std::vector<float> frames (static_cast<size_t> (2 * audio.getNumSamples()));

    for (int n = 0; n < audio.getNumSamples(); ++n)
        for (int c = 0; c < 2; ++c)
            frames[static_cast<size_t> (2 * n + c)] = audio.getSample (c, n);

    ebur128_add_frames_float (state, frames.data(), static_cast<size_t> (audio.getNumSamples()));
    auto lufs = 0.0;
    ebur128_loudness_global (state, &lufs);
    ebur128_destroy (&state);
    return lufs;
}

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
    render (*processor, productionTake (1, rate, seconds));
    engine.setCapture (Side::source, true);
    render (*processor, mix);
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
    const auto dry = integratedLufs (render (*processor, mix));

    setParameter (*processor, Audition, 1.0f);
    const auto corrected = integratedLufs (render (*processor, mix));
    EXPECT_EQ (engine.levelMatchGain.load(), 1.0f);

    setParameter (*processor, LevelMatch, 1.0f);
    const auto matched = integratedLufs (render (*processor, mix));
    const auto scaledDb = 20.0 * std::log10 (static_cast<double> (engine.levelMatchGain.load()));

    EXPECT_GT (std::abs (corrected - dry), 0.5) << "the correction left the loudness as it was";
    EXPECT_NEAR (matched, dry, 0.5);
    EXPECT_NEAR (scaledDb, dry - corrected, 0.5);
}
