#include "files/AudioFileDecoder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>

namespace
{
struct Format
{
    const char* name;
    int format;
    int sampleRate;
    int channels;

    // The largest difference a decoded sample may show: 0 for floating
    // point, two steps for integers (libsndfile scales by 2^15 - 1 when it
    // writes and by 2^15 when it reads); lossy formats are judged by level.
    double tolerance;
    bool lossy;
};

const Format formats[] = {
    { "pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 2.0 / 32768, false },
    { "pcm24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 1, 2.0 / 8388608, false },
    { "float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 96000, 2, 0.0, false },
    { "double.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 48000, 2, 0.0, false },
    { "float.rf64", SF_FORMAT_RF64 | SF_FORMAT_FLOAT, 48000, 1, 0.0, false },
    { "pcm24.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 44100, 2, 2.0 / 8388608, false },
    { "pcm16.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 2, 2.0 / 32768, false },
    { "vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, 0.0, true },
    { "opus.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, 1, 0.0, true },
    { "layer3.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 2, 0.0, true },
};

// A second of two tones and a little noise per channel, below full scale.
std::vector<float> interleavedSignal (int sampleRate, int channels)
{
    std::vector<float> samples (static_cast<size_t> (sampleRate * channels));
    juce::Random random (5);

    for (int n = 0; n < sampleRate; ++n)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t> (n * channels + c)] = 0.4f * std::sin (2.0f * 3.14159265f * 440.0f * (1 + c) * n / sampleRate)
                                                              + 0.2f * std::sin (2.0f * 3.14159265f * 3000.0f * n / sampleRate)
                                                              + 0.05f * (random.nextFloat() - 0.5f);

    return samples;
}

juce::MemoryBlock encode (const Format& format, const std::vector<float>& samples, int frames)
{
    const auto file = juce::File::createTempFile (juce::File (format.name).getFileExtension());
    SF_INFO info {};
    info.samplerate = format.sampleRate;
    info.channels = format.channels;
    info.format = format.format;
    auto* handle = sf_open (file.getFullPathName().toRawUTF8(), SFM_WRITE, &info);
    EXPECT_NE (handle, nullptr) << format.name << ": " << sf_strerror (nullptr);

    if (handle != nullptr)
    {
        sf_writef_float (handle, samples.data(), frames);
        sf_close (handle);
    }

    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    file.deleteFile();
    return bytes;
}

double rmsDb (const float* samples, int count)
{
    double sum = 0.0;

    for (int i = 0; i < count; ++i)
        sum += static_cast<double> (samples[i]) * samples[i];

    return 10.0 * std::log10 (sum / count);
}
} // namespace

// Every format decodes at its rate and channel count to the samples written,
// read in odd-sized blocks and again after a jump back to the start.
TEST (AudioFileDecoder, DecodesEveryFormatToTheSamplesWritten)
{
    for (const auto& format : formats)
    {
        SCOPED_TRACE (format.name);
        const auto original = interleavedSignal (format.sampleRate, format.channels);
        const auto bytes = encode (format, original, format.sampleRate);
        auto opened = AudioFileDecoder::open (std::make_unique<juce::MemoryInputStream> (bytes, false));
        ASSERT_TRUE (std::holds_alternative<std::unique_ptr<AudioFileDecoder>> (opened)) << std::get<juce::String> (opened);
        auto& decoder = *std::get<std::unique_ptr<AudioFileDecoder>> (opened);

        EXPECT_EQ (decoder.sampleRate(), format.sampleRate);
        EXPECT_EQ (decoder.numChannels(), format.channels);
        EXPECT_NEAR (static_cast<double> (decoder.length()), format.sampleRate, format.lossy ? 0.05 * format.sampleRate : 0.0);

        const auto frames = static_cast<int> (std::min<juce::int64> (decoder.length(), format.sampleRate));
        juce::AudioBuffer<float> decoded (format.channels, frames);
        juce::AudioBuffer<float> block (format.channels, 1001);

        for (int start = 0; start < frames; start += 1001)
        {
            const auto count = std::min (1001, frames - start);
            EXPECT_EQ (decoder.read (block, start, count), count);

            for (int c = 0; c < format.channels; ++c)
                decoded.copyFrom (c, start, block, c, 0, count);
        }

        for (int c = 0; c < format.channels; ++c)
        {
            std::vector<float> channel (static_cast<size_t> (frames));

            for (int n = 0; n < frames; ++n)
                channel[static_cast<size_t> (n)] = original[static_cast<size_t> (n * format.channels + c)];

            if (format.lossy)
            {
                EXPECT_NEAR (rmsDb (decoded.getReadPointer (c), frames), rmsDb (channel.data(), frames), 1.0) << "channel " << c;
                continue;
            }

            auto largest = 0.0;

            for (int n = 0; n < frames; ++n)
                largest = std::max (largest, std::abs (static_cast<double> (decoded.getSample (c, n)) - channel[static_cast<size_t> (n)]));

            EXPECT_LE (largest, format.tolerance) << "channel " << c;
        }

        // A jump back reads the start again.
        ASSERT_EQ (decoder.read (block, 0, 1001), 1001);

        for (int c = 0; c < format.channels; ++c)
            for (int n = 0; n < 1001; ++n)
                ASSERT_EQ (block.getSample (c, n), decoded.getSample (c, n)) << "channel " << c << ", frame " << n;
    }
}

TEST (AudioFileDecoder, RefusesWhatIsNotAudioWithLibsndfilesReason)
{
    const juce::String text ("not audio at all, just words");

    for (const auto& bytes : { juce::MemoryBlock(), juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()) })
    {
        auto opened = AudioFileDecoder::open (std::make_unique<juce::MemoryInputStream> (bytes, false));
        ASSERT_TRUE (std::holds_alternative<juce::String> (opened));
        EXPECT_TRUE (std::get<juce::String> (opened).isNotEmpty());
    }

    EXPECT_TRUE (std::holds_alternative<juce::String> (AudioFileDecoder::open (nullptr)));
}

// A file cut short (a download that stopped, a copy to a full disk) decodes
// as far as it goes: the read that meets the end says how many frames came,
// the length becomes what decoded, and where the header or the decoder's
// estimate promised more, the decoder says how much.
TEST (AudioFileDecoder, ATruncatedFileDecodesAsFarAsItGoes)
{
    struct Case
    {
        Format format;
        bool statesItsLength;
    };

    const Case cases[] = {
        { formats[0], true },
        { formats[6], true },
        { formats[7], false },
        { formats[8], false },
        { formats[9], true },
    };

    constexpr int seconds = 4;

    for (const auto& [format, statesItsLength] : cases)
    {
        SCOPED_TRACE (format.name);
        std::vector<float> signal;

        for (int second = 0; second < seconds; ++second)
        {
            const auto part = interleavedSignal (format.sampleRate, format.channels);
            signal.insert (signal.end(), part.begin(), part.end());
        }

        const auto bytes = encode (format, signal, seconds * format.sampleRate);
        const juce::MemoryBlock half (bytes.getData(), bytes.getSize() / 2);
        auto opened = AudioFileDecoder::open (std::make_unique<juce::MemoryInputStream> (half, false));
        ASSERT_TRUE (std::holds_alternative<std::unique_ptr<AudioFileDecoder>> (opened)) << std::get<juce::String> (opened);
        auto& decoder = *std::get<std::unique_ptr<AudioFileDecoder>> (opened);

        constexpr int block = 4096;
        juce::AudioBuffer<float> buffer (format.channels, block);
        juce::int64 decoded = 0;

        for (auto got = block; got == block; decoded += got)
            got = decoder.read (buffer, decoded, block);

        // Half the bytes hold about half the frames (Opus a little less:
        // its decoder drops the last whole page it cannot finish).
        const auto whole = static_cast<double> (seconds * format.sampleRate);
        EXPECT_GT (static_cast<double> (decoded), 0.2 * whole);
        EXPECT_LT (static_cast<double> (decoded), 0.6 * whole);
        EXPECT_EQ (decoder.length(), decoded);

        if (statesItsLength)
        {
            EXPECT_NEAR (static_cast<double> (decoder.declaredLength()), whole, 0.03 * whole);
        }

        // What decoded is the music, not silence: its level is the signal's.
        ASSERT_EQ (decoder.read (buffer, decoded - block, block), block);
        EXPECT_GT (buffer.getRMSLevel (0, 0, block), 0.1f);
    }
}

// Every PCM width in every uncompressed container, mono and stereo: a whole
// file holds the frames written and declares nothing more; one cut to hold
// part of its samples decodes exactly the whole frames it holds and declares
// the length its header gives.
TEST (AudioFileDecoder, EveryPcmWidthAndContainerCountsItsFramesExactly)
{
    struct Width
    {
        const char* name;
        int subtype;
        int bytes;
    };

    const Width widths[] = { { "8-bit", SF_FORMAT_PCM_U8, 1 }, { "16-bit", SF_FORMAT_PCM_16, 2 }, { "24-bit", SF_FORMAT_PCM_24, 3 }, { "32-bit", SF_FORMAT_PCM_32, 4 }, { "float", SF_FORMAT_FLOAT, 4 }, { "double", SF_FORMAT_DOUBLE, 8 } };
    const std::pair<const char*, int> containers[] = { { "x.wav", SF_FORMAT_WAV }, { "x.aiff", SF_FORMAT_AIFF }, { "x.rf64", SF_FORMAT_RF64 }, { "x.w64", SF_FORMAT_W64 } };
    constexpr int rate = 8000;
    constexpr int frames = 3 * rate;

    for (const auto& [name, container] : containers)
    {
        for (const auto& width : widths)
        {
            for (const auto channels : { 1, 2 })
            {
                // AIFF keeps 8-bit samples signed.
                const auto subtype = container == SF_FORMAT_AIFF && width.subtype == SF_FORMAT_PCM_U8 ? SF_FORMAT_PCM_S8 : width.subtype;
                const Format format { name, container | subtype, rate, channels, 0.0, false };
                SCOPED_TRACE (juce::String (name) + ", " + width.name + ", " + juce::String (channels) + " channels");
                std::vector<float> signal;

                for (int second = 0; second < 3; ++second)
                {
                    const auto part = interleavedSignal (rate, channels);
                    signal.insert (signal.end(), part.begin(), part.end());
                }

                const auto bytes = encode (format, signal, frames);
                const auto frameBytes = width.bytes * channels;
                const auto header = static_cast<int> (bytes.getSize()) - frames * frameBytes;
                ASSERT_GE (header, 0);

                for (const auto keptFrames : { frames, frames / 3 })
                {
                    SCOPED_TRACE (keptFrames);
                    // Whole frames and part of the next one.
                    const auto kept = std::min (static_cast<size_t> (header + keptFrames * frameBytes + (keptFrames < frames ? frameBytes / 2 : 0)), bytes.getSize());
                    const juce::MemoryBlock part (bytes.getData(), kept);
                    auto opened = AudioFileDecoder::open (std::make_unique<juce::MemoryInputStream> (part, false));
                    ASSERT_TRUE (std::holds_alternative<std::unique_ptr<AudioFileDecoder>> (opened)) << std::get<juce::String> (opened);
                    auto& decoder = *std::get<std::unique_ptr<AudioFileDecoder>> (opened);

                    juce::AudioBuffer<float> buffer (channels, 4096);
                    juce::int64 decoded = 0;

                    for (auto got = 4096; got == 4096; decoded += got)
                        got = decoder.read (buffer, decoded, 4096);

                    EXPECT_EQ (decoded, keptFrames);
                    EXPECT_EQ (decoder.length(), keptFrames);
                    EXPECT_EQ (decoder.declaredLength(), keptFrames < frames ? frames : 0);
                }
            }
        }
    }
}
