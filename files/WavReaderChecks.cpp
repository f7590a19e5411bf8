#include "files/WavReaderChecks.h"

namespace
{
constexpr double lowestRate = 1000.0;
constexpr double highestRate = 1536000.0;
constexpr unsigned int maxChannels = 64;
} // namespace

juce::Result checkWavReader (const juce::AudioFormatReader& reader, const juce::String& name)
{
    if (reader.numChannels < 1 || reader.lengthInSamples < 1)
        return juce::Result::fail (name + " holds no audio");

    if (! (reader.sampleRate >= lowestRate && reader.sampleRate <= highestRate))
        return juce::Result::fail (name + " has an unsupported sample rate");

    if (reader.numChannels > maxChannels || reader.bitsPerSample < 8 || reader.bitsPerSample > 64)
        return juce::Result::fail (name + " has an unsupported sample format");

    return juce::Result::ok();
}
