#pragma once

#include "cli/ExitCode.h"
#include "cli/StreamCopy.h"
#include "files/AudioFileDecoder.h"

#include <functional>
#include <memory>
#include <variant>

// A mono or stereo audio file (WAV, AIFF, FLAC, Ogg, Opus, MP3) read in
// blocks, so files of any length stream through the matcher in little
// memory. A sample that is not a number (NaN, infinite) is read as silence,
// and a file shorter than its header or estimate says is read as far as it
// goes; warnings() tells the user of both. A pipe, a process substitution
// or a device is read as a stream (see StreamCopy).
class AudioInput
{
public:
    static std::variant<std::unique_ptr<AudioInput>, Failure> open (const juce::File& file, const juce::String& role);

    const juce::File& file() const noexcept { return source; }
    int sampleRate() const noexcept { return decoder->sampleRate(); }
    int numChannels() const noexcept { return decoder->numChannels(); }
    juce::int64 length() const noexcept { return decoder->length(); }

    // Reads numSamples frames from start into the first frames of buffer,
    // which must have numChannels() channels, and returns how many it
    // could: fewer means the file ends there.
    int read (juce::AudioBuffer<float>& buffer, juce::int64 start, int numSamples);

    // What the user should know about the file, each naming it by role.
    juce::StringArray warnings() const;

    // Hands every block read from here on, in order from the first frame the
    // listener has not had, to the listener as well (none stops it): the
    // reading an analysis does anyway gives the file's loudness.
    using ReadListener = std::function<void (const juce::AudioBuffer<float>& block, int numFrames)>;
    void listenToReads (ReadListener readListener) { listener = std::move (readListener); }

private:
    AudioInput (const juce::File& file, const juce::String& role, std::unique_ptr<AudioFileDecoder> fileDecoder, std::unique_ptr<StreamCopy> streamCopy);

    juce::File source;
    juce::String name;

    // What the decoder reads when the input is a stream; goes after it.
    std::unique_ptr<StreamCopy> copy;
    std::unique_ptr<AudioFileDecoder> decoder;
    ReadListener listener;
    juce::int64 heardFrames = 0;
};
