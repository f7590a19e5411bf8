/*
 * Moves whole test signals between memory, as one float vector per channel, and audio files. The
 * framework's WAV classes serve one pair of functions; the other encodes through libsndfile and
 * reads back through the plugin's own decoder, so lossy copies are heard as the matcher hears
 * them. The functions share no state. Both writers take the length from the first channel, so the
 * others must be at least as long.
 */
#include "AudioFiles.h"

#include "files/AudioFileDecoder.h"

#include <sndfile.h>

void writeWav (const juce::File& file, const std::vector<std::vector<float>>& channels, double sampleRate, int bitsPerSample)
{
    // A JUCE output stream opens an existing file at its end, so an older file would stay in front
    // of the new audio.
    file.deleteFile();
    const auto length = channels.empty() ? 0 : static_cast<int> (channels[0].size());
    juce::AudioBuffer<float> buffer (static_cast<int> (channels.size()), length);

    for (size_t c = 0; c < channels.size(); ++c)
        buffer.copyFrom (static_cast<int> (c), 0, channels[c].data(), length);

    // The writer owns the stream, and its destruction on return completes the header and closes
    // the file.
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

void writeEncoded (const juce::File& file, const std::vector<std::vector<float>>& channels, int sampleRate, int format, double compressionLevel)
{
    file.deleteFile();
    const auto numChannels = static_cast<int> (channels.size());
    const auto length = channels.empty() ? 0 : channels[0].size();
    std::vector<float> interleaved (length * channels.size());

    // libsndfile takes frames with the channels side by side: in stereo, sample 3 of channel 1
    // lands at 3 * 2 + 1 = 7.
    for (size_t n = 0; n < length; ++n)
        for (size_t c = 0; c < channels.size(); ++c)
            interleaved[n * channels.size() + c] = channels[c][n];

    SF_INFO info {};
    info.samplerate = sampleRate;
    info.channels = numChannels;
    info.format = format;

    if (auto* handle = sf_open (file.getFullPathName().toRawUTF8(), SFM_WRITE, &info))
    {
        // The default of -1 leaves the encoder at its own setting. Both commands must come before
        // the first write.
        if (compressionLevel >= 0.0)
        {
            if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG)
            {
                auto mode = SF_BITRATE_MODE_CONSTANT;
                sf_command (handle, SFC_SET_BITRATE_MODE, &mode, sizeof (mode));
            }

            sf_command (handle, SFC_SET_COMPRESSION_LEVEL, &compressionLevel, sizeof (compressionLevel));
        }

        // The count is in frames, not single floats.
        sf_writef_float (handle, interleaved.data(), static_cast<sf_count_t> (length));
        sf_close (handle);
    }
}

AudioFile readDecoded (const juce::File& file)
{
    AudioFile audio;
    auto opened = AudioFileDecoder::open (std::make_unique<juce::FileInputStream> (file));
    auto* decoder = std::get_if<std::unique_ptr<AudioFileDecoder>> (&opened);

    if (decoder == nullptr)
        return audio;

    juce::AudioBuffer<float> buffer ((*decoder)->numChannels(), static_cast<int> ((*decoder)->length()));
    // Only as many samples as the decoder returned are kept, which may be fewer than the length it
    // announced. Bit depth and floatingPoint stay at their defaults.
    const auto length = (*decoder)->read (buffer, 0, buffer.getNumSamples());
    audio.sampleRate = (*decoder)->sampleRate();

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        audio.channels.emplace_back (buffer.getReadPointer (c), buffer.getReadPointer (c) + length);

    return audio;
}
