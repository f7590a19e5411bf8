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

    // The frames the file holds: what its header says, or for a compressed
    // file the decoder's estimate, until a read finds the end of what
    // decodes sooner; from then on, the frames that decoded.
    juce::int64 length() const noexcept { return frames; }

    // The format as libsndfile names it ("WAV (Microsoft)", "FLAC").
    juce::String formatName() const;

    // The length the file declares when it is materially longer than what
    // the file holds, or 0: a WAV whose header claims more than it holds,
    // or a file that stopped decoding more than a second, or more than 1 %,
    // before its header or estimate said it would.
    juce::int64 declaredLength() const noexcept;

    // Reads numFrames frames from start into the first frames of the first
    // numChannels() channels of buffer, and returns how many decoded. Fewer
    // than numFrames means the file ends there (the rest reads as silence),
    // however long it claimed to be. A sample that is not a number (NaN,
    // infinite) reads as silence.
    int read (juce::AudioBuffer<float>& buffer, juce::int64 start, int numFrames);

    // The samples read as silence for not being numbers so far, each counted
    // once however often its frame is read.
    juce::int64 nonFiniteSamples() const noexcept { return nonFinite; }

private:
    struct Stream;

    AudioFileDecoder() = default;

    // Decodes the whole file to count its frames, and goes back to the start.
    juce::int64 countFrames();

    std::unique_ptr<Stream> stream;
    void* handle = nullptr;
    int rate = 0;
    int channels = 0;
    int format = 0;
    juce::int64 frames = 0;
    juce::int64 openedFrames = 0;
    juce::int64 declaredFrames = 0;
    juce::int64 position = 0;
    juce::HeapBlock<float> interleaved;
    int interleavedFrames = 0;
    juce::int64 nonFinite = 0;
    juce::int64 countedUpTo = 0;
};
