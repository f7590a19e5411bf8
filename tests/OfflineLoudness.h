#pragma once

#include "plugin/PluginProcessor.h"

#include <ebur128.h>

#include <algorithm>
#include <vector>

// Streams audio through a processor in host blocks (the main input first,
// then the sidechain's channels, as the host's buffer holds them) and returns
// what came out.
inline juce::AudioBuffer<float> streamThrough (MarlowickAudioProcessor& processor, const juce::AudioBuffer<float>& input, int blockSize)
{
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;

    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, std::min (blockSize, output.getNumSamples() - start));
        processor.processBlock (block, midi);
    }

    return output;
}

// The integrated loudness (LUFS) of a buffer's first two channels, as
// libebur128 measures it.
inline double integratedLufs (const juce::AudioBuffer<float>& audio, double rate)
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
