/*
 * Encodes blocks of floats as FLAC or AIFF through libsndfile, whose output comes back through
 * callbacks onto the writer's own stream. create() checks the format, passes on the stream and
 * opens the handle; write() interleaves each block and hands it over; the destructor closes the
 * handle while the stream still exists. The callbacks get the encoder itself as user data and
 * share its record of the furthest byte written.
 */
#include "files/AudioFileEncoder.h"

#include <sndfile.h>

#include <algorithm>

// libsndfile writes through these, onto the writer's stream.
struct AudioFileEncoder::Io
{
    static AudioFileEncoder& of (void* user) { return *static_cast<AudioFileEncoder*> (user); }

    static sf_count_t length (void* user) { return of (user).end; }
    static sf_count_t read (void*, sf_count_t, void*) { return 0; }
    static sf_count_t tell (void* user) { return of (user).output->getPosition(); }

    static sf_count_t seek (sf_count_t offset, int whence, void* user)
    {
        auto& self = of (user);
        const auto base = whence == SEEK_CUR ? self.output->getPosition() : whence == SEEK_END ? self.end
                                                                                               : 0;
        self.output->setPosition (std::max<juce::int64> (0, base + offset));
        return self.output->getPosition();
    }

    static sf_count_t write (const void* source, sf_count_t count, void* user)
    {
        auto& self = of (user);

        if (! self.output->write (source, static_cast<size_t> (count)))
            return 0;

        // An output stream knows its position but not its length, so the furthest byte written
        // serves as the length. With 1000 bytes out, going back to rewrite a 50-byte header leaves
        // it at 1000.
        self.end = std::max (self.end, self.output->getPosition());
        return count;
    }
};

AudioFileEncoder::AudioFileEncoder (juce::OutputStream* stream, double rate, int channels, int bits)
    : juce::AudioFormatWriter (stream, "libsndfile", rate, static_cast<unsigned int> (channels), static_cast<unsigned int> (bits))
{
    // Samples arrive as floats (reinterpreted in the int pointers).
    usesFloatingPointData = true;
}

std::unique_ptr<AudioFileEncoder> AudioFileEncoder::create (std::unique_ptr<juce::OutputStream> stream, Container container, double sampleRate,
                                                            int numChannels, int bitsPerSample, bool floatingPoint)
{
    // floatingPoint overrides bitsPerSample, and an integer depth other than 16 becomes 24. FLAC
    // holds integers only, so FLAC with floatingPoint fails the format check and gives null.
    const auto sampleFormat = floatingPoint ? SF_FORMAT_FLOAT : bitsPerSample == 16 ? SF_FORMAT_PCM_16
                                                                                    : SF_FORMAT_PCM_24;
    SF_INFO info {};
    info.samplerate = static_cast<int> (sampleRate);
    info.channels = numChannels;
    info.format = (container == Container::flac ? SF_FORMAT_FLAC : SF_FORMAT_AIFF) | sampleFormat;

    if (stream == nullptr || ! sf_format_check (&info))
        return nullptr;

    // The base class deletes the stream from here on, even when the open fails; on the early
    // return above it goes with the unique_ptr.
    std::unique_ptr<AudioFileEncoder> encoder (new AudioFileEncoder (stream.release(), sampleRate, numChannels, bitsPerSample));
    SF_VIRTUAL_IO io { Io::length, Io::seek, Io::read, Io::write, Io::tell };
    // The encoder's address is kept as user data for the callbacks, so the object must stay where
    // it is.
    encoder->handle = sf_open_virtual (&io, SFM_WRITE, &info, encoder.get());

    if (encoder->handle == nullptr)
        return nullptr;

    // Integers are clipped at full scale, as the framework's WAV writer does,
    // never wrapped round.
    sf_command (static_cast<SNDFILE*> (encoder->handle), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return encoder;
}

AudioFileEncoder::~AudioFileEncoder()
{
    // Closing writes the headers, before the base class deletes the stream.
    if (handle != nullptr)
        sf_close (static_cast<SNDFILE*> (handle));
}

bool AudioFileEncoder::write (const int** samplesToWrite, int numSamples)
{
    const auto channels = static_cast<int> (numChannels);

    if (interleavedFrames < numSamples)
    {
        interleaved.realloc (static_cast<size_t> (numSamples) * static_cast<size_t> (channels));
        interleavedFrames = numSamples;
    }

    for (int channel = 0; channel < channels; ++channel)
    {
        // A null channel is written as silence.
        const auto* samples = reinterpret_cast<const float*> (samplesToWrite[channel]);

        for (int i = 0; i < numSamples; ++i)
            interleaved[static_cast<size_t> (i * channels + channel)] = samples != nullptr ? samples[i] : 0.0f;
    }

    return sf_writef_float (static_cast<SNDFILE*> (handle), interleaved.get(), numSamples) == numSamples;
}
