#include "AudioFiles.h"

void writeWav (const juce::File& file, const std::vector<std::vector<float>>& channels, double sampleRate, int bitsPerSample)
{
    file.deleteFile();
    const auto length = channels.empty() ? 0 : static_cast<int> (channels[0].size());
    juce::AudioBuffer<float> buffer (static_cast<int> (channels.size()), length);

    for (size_t c = 0; c < channels.size(); ++c)
        buffer.copyFrom (static_cast<int> (c), 0, channels[c].data(), length);

    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (new juce::FileOutputStream (file), sampleRate, static_cast<unsigned int> (channels.size()), bitsPerSample, {}, 0));
    writer->writeFromAudioSampleBuffer (buffer, 0, length);
}

AudioFile readWav (const juce::File& file)
{
    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (new juce::FileInputStream (file), true));
    AudioFile audio;

    if (reader == nullptr)
        return audio;

    audio.sampleRate = reader->sampleRate;
    audio.bitsPerSample = static_cast<int> (reader->bitsPerSample);
    audio.floatingPoint = reader->usesFloatingPointData;

    const auto length = static_cast<int> (reader->lengthInSamples);
    juce::AudioBuffer<float> buffer (static_cast<int> (reader->numChannels), length);
    reader->read (&buffer, 0, length, 0, true, true);

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        audio.channels.emplace_back (buffer.getReadPointer (c), buffer.getReadPointer (c) + length);

    return audio;
}
