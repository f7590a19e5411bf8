#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <memory>
#include <variant>

// An audio file from outside, decoded by libsndfile: WAV, RF64, AIFF, FLAC,
// Ogg Vorbis, Opus and MP3, integer or floating point of any width, as
// floating-point samples (integers scaled to +-1). Reads from any stream, so
// a file, a memory block or a fuzzer's bytes decode alike.
class AudioFileDecoder
{
public:
    ~AudioFileDecoder();

    AudioFileDecoder (const AudioFileDecoder&) = delete;
    AudioFileDecoder& operator= (const AudioFileDecoder&) = delete;

    // The decoder, or why the stream cannot be decoded (libsndfile's words).
    static std::variant<std::unique_ptr<AudioFileDecoder>, juce::String> open (std::unique_ptr<juce::InputStream> stream);

    int sampleRate() const noexcept { return rate; }
    int numChannels() const noexcept { return channels; }
    juce::int64 length() const noexcept { return frames; }

    // The format as libsndfile names it ("WAV (Microsoft)", "FLAC").
    juce::String formatName() const;

    // The length the file's header declares when it is longer than what the
    // file holds (a truncated WAV), or 0.
    juce::int64 declaredLength() const noexcept { return declaredFrames; }

    // Reads numFrames frames from start into the first frames of the first
    // numChannels() channels of buffer. Frames past the end of what can be
    // decoded read as silence and make the read report false. A sample that
    // is not a number (NaN, infinite) reads as silence.
    bool read (juce::AudioBuffer<float>& buffer, juce::int64 start, int numFrames);

    // The samples read as silence for not being numbers so far, each counted
    // once however often its frame is read.
    juce::int64 nonFiniteSamples() const noexcept { return nonFinite; }

private:
    struct Stream;

    AudioFileDecoder() = default;

    std::unique_ptr<Stream> stream;
    void* handle = nullptr;
    int rate = 0;
    int channels = 0;
    int format = 0;
    juce::int64 frames = 0;
    juce::int64 declaredFrames = 0;
    juce::int64 position = 0;
    juce::HeapBlock<float> interleaved;
    int interleavedFrames = 0;
    juce::int64 nonFinite = 0;
    juce::int64 countedUpTo = 0;
};
