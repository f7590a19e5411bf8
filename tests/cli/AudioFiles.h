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
// say): the formats the framework does not write. A compression level from 0
// (the best quality) to 1 sets a lossy encoder's bit rate (an MP3's, held
// constant: 0.65 is 128 kbps) or quality (Vorbis: 0.7 is quality 3).
void writeEncoded (const juce::File& file, const std::vector<std::vector<float>>& channels, int sampleRate, int format, double compressionLevel = -1.0);

// Reads any file the matcher reads, through its decoder; empty channels when
// it cannot.
AudioFile readDecoded (const juce::File& file);
