/*
 * Turns samples in memory into a real file for code that loads from disk; it stays there until a
 * call with the same name replaces it.
 */
#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

// A 24-bit mono WAV of the samples in the temporary folder, written anew.
inline juce::File writeMonoWav (const char* name, const std::vector<float>& samples, double sampleRate = 48000.0)
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
    // Without this the stream would append to the old file.
    file.deleteFile();
    juce::AudioBuffer<float> buffer (1, static_cast<int> (samples.size()));
    buffer.copyFrom (0, 0, samples.data(), static_cast<int> (samples.size()));
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (new juce::FileOutputStream (file), sampleRate, 1, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    return file;
}
