#pragma once

#include "cli/ExitCode.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <variant>

// A mono or stereo WAV file read in blocks, so files of any length stream
// through the matcher in little memory.
class WavInput
{
public:
    static std::variant<std::unique_ptr<WavInput>, Failure> open (const juce::File& file, const juce::String& role);

    const juce::File& file() const noexcept { return source; }
    int sampleRate() const noexcept { return rate; }
    int numChannels() const noexcept { return static_cast<int> (reader->numChannels); }
    juce::int64 length() const noexcept { return reader->lengthInSamples; }

    // Reads numSamples frames from start into the first frames of buffer,
    // which must have numChannels() channels.
    bool read (juce::AudioBuffer<float>& buffer, juce::int64 start, int numSamples);

private:
    WavInput (const juce::File& file, std::unique_ptr<juce::AudioFormatReader> formatReader);

    juce::File source;
    std::unique_ptr<juce::AudioFormatReader> reader;
    int rate = 0;
};
