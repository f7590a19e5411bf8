#pragma once

#include "AudioFiles.h"
#include "ScratchFolder.h"
#include "SignalGenerators.h"

#include <cmath>

// Files for the matcher's end-to-end tests.
namespace CliFixture
{
inline constexpr double rate = 48000.0;

inline std::vector<float> silence (int numSamples)
{
    return std::vector<float> (static_cast<size_t> (numSamples), 0.0f);
}

// A stereo target of pink noise and a stereo source of other pink noise
// through a known EQ (+6 dB below 200 Hz, -5 dB at 2 kHz, +4 dB above 8 kHz).
inline void writePair (const ScratchFolder& scratch, double seconds, double sampleRate = rate)
{
    const auto length = static_cast<int> (seconds * sampleRate);
    writeWav (scratch["target.wav"], { pinkNoise (length, 1), pinkNoise (length, 11) }, sampleRate);
    writeWav (scratch["source.wav"], { knownEq (pinkNoise (length, 2), sampleRate), knownEq (pinkNoise (length, 12), sampleRate) }, sampleRate);
}

// The same audio at another rate, through a windowed-sinc interpolator (it
// holds nothing above the first rate's Nyquist frequency).
inline std::vector<std::vector<float>> resampled (std::vector<std::vector<float>> channels, double fromRate, double toRate)
{
    if (toRate == fromRate)
        return channels;

    for (auto& channel : channels)
    {
        std::vector<float> converted (static_cast<size_t> (static_cast<double> (channel.size()) * toRate / fromRate) - 256);
        juce::WindowedSincInterpolator().process (fromRate / toRate, channel.data(), converted.data(), static_cast<int> (converted.size()));
        channel = std::move (converted);
    }

    return channels;
}

// The known EQ's gain in dB at a frequency.
inline double knownEqDb (double hz)
{
    return KnownEq (rate).gainDb (hz);
}

// The correction a --report gives at a 1/3-octave centre ("1000 Hz"), in dB;
// NaN when the report has no such line.
inline double reportedCorrectionDb (const juce::String& report, const juce::String& centre)
{
    juce::StringArray lines;
    lines.addLines (report);

    for (const auto& line : lines)
        if (line.trim().startsWith (centre))
            return line.fromFirstOccurrenceOf (" Hz", false, false).trim().getDoubleValue();

    return std::nan ("");
}

inline juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}
} // namespace CliFixture
