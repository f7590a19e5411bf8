#pragma once

#include "cli/ExitCode.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <variant>

// A mono or stereo WAV file read in blocks, so files of any length stream
// through the matcher in little memory. A sample that is not a number (NaN,
// infinite) is read as silence, and a file shorter than its header says is
// read as far as it goes; warnings() tells the user of both.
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

    // What the user should know about the file, each naming it by role.
    juce::StringArray warnings() const;

private:
    WavInput (const juce::File& file, const juce::String& role, std::unique_ptr<juce::AudioFormatReader> formatReader, juce::int64 declaredFrames);

    juce::File source;
    juce::String name;
    std::unique_ptr<juce::AudioFormatReader> reader;
    int rate = 0;
    juce::int64 declaredLength = 0;

    // Non-finite samples seen so far, counted once however often a frame is
    // read (the source is read for the analysis and again for the render).
    juce::int64 nonFinite = 0;
    juce::int64 countedUpTo = 0;
};
