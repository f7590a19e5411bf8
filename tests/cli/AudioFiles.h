#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

// Test audio on disk: WAV files written and read back whole.
struct AudioFile
{
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool floatingPoint = false;
    std::vector<std::vector<float>> channels;
};

// Writes every channel at the given format (32 bits means floating point).
void writeWav (const juce::File& file, const std::vector<std::vector<float>>& channels, double sampleRate, int bitsPerSample = 24);

AudioFile readWav (const juce::File& file);

// Writes every channel in a libsndfile format (SF_FORMAT_FLAC | SF_FORMAT_PCM_24,
// say): the formats the framework does not write.
void writeEncoded (const juce::File& file, const std::vector<std::vector<float>>& channels, int sampleRate, int format);

// Reads any file the matcher reads, through its decoder; empty channels when
// it cannot.
AudioFile readDecoded (const juce::File& file);
