#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// FLAC and AIFF written by libsndfile into any stream that can seek (the
// stream is the writer's and is deleted with it), for the formats the
// framework does not write. Samples arrive as floating point and are stored
// at bitsPerSample (16 or 24; AIFF also 32 as floating point).
class AudioFileEncoder : public juce::AudioFormatWriter
{
public:
    enum class Container
    {
        flac,
        aiff
    };

    // Null when libsndfile refuses the combination.
    static std::unique_ptr<AudioFileEncoder> create (std::unique_ptr<juce::OutputStream> stream, Container container, double sampleRate,
                                                     int numChannels, int bitsPerSample, bool floatingPoint);

    ~AudioFileEncoder() override;

    bool write (const int** samplesToWrite, int numSamples) override;

private:
    AudioFileEncoder (juce::OutputStream* stream, double rate, int channels, int bits);

    struct Io;

    void* handle = nullptr;
    juce::int64 end = 0;
    juce::HeapBlock<float> interleaved;
    int interleavedFrames = 0;
};
