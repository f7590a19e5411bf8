#include "files/AudioFileDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

// libsndfile reads through these callbacks, so it never opens a path itself.
struct AudioFileDecoder::Stream
{
    std::unique_ptr<juce::InputStream> input;

    static sf_count_t length (void* user) { return static_cast<Stream*> (user)->input->getTotalLength(); }

    static sf_count_t seek (sf_count_t offset, int whence, void* user)
    {
        auto& in = *static_cast<Stream*> (user)->input;
        const auto base = whence == SEEK_CUR ? in.getPosition() : whence == SEEK_END ? in.getTotalLength()
                                                                                     : 0;
        in.setPosition (std::max<juce::int64> (0, base + offset));
        return in.getPosition();
    }

    static sf_count_t read (void* destination, sf_count_t count, void* user)
    {
        return static_cast<Stream*> (user)->input->read (destination, static_cast<int> (std::min<sf_count_t> (count, 1 << 30)));
    }

    static sf_count_t write (const void*, sf_count_t, void*) { return 0; }
    static sf_count_t tell (void* user) { return static_cast<Stream*> (user)->input->getPosition(); }
};

namespace
{
// The digits that follow tag in the log, or -1 when the tag is not there or
// no number follows it.
juce::int64 numberAfter (std::string_view log, std::string_view tag)
{
    const auto start = log.find (tag);

    if (start == std::string_view::npos)
        return -1;

    auto rest = log.substr (start + tag.size());
    rest.remove_prefix (std::min (rest.find_first_not_of (' '), rest.size()));

    if (rest.empty() || rest.front() != ':')
        return -1;

    rest.remove_prefix (1);
    rest.remove_prefix (std::min (rest.find_first_not_of (' '), rest.size()));
    juce::int64 value = -1;

    for (const auto c : rest.substr (0, rest.find_first_not_of ("0123456789")))
    {
        if (value > (std::numeric_limits<juce::int64>::max() - 9) / 10)
            return -1;

        value = std::max<juce::int64> (value, 0) * 10 + (c - '0');
    }

    return value;
}

// The frames the header declares, read from libsndfile's log, where the
// containers say it in their own ways: AIFF's COMM and RF64's ds64 chunks
// give "Frames : 24000"; a WAV cut short notes "data : 1920000 (should be
// 1248000)", the first number being the data chunk's claim in bytes; a W64
// data chunk counts its own 24-byte header. 0 when the log does not say.
// The log quotes the file's own bytes (chunk names), which need not be text,
// so it is searched as bytes.
juce::int64 declaredFramesOf (SNDFILE* file, int format, int frameBytes)
{
    char buffer[8192] {};
    sf_command (file, SFC_GET_LOG_INFO, buffer, sizeof (buffer) - 1);
    const std::string_view log (buffer);

    if (const auto frames = numberAfter (log, "\n  Frames"); frames >= 0)
        return frames;

    const auto dataBytes = numberAfter (log, "\ndata");

    if (dataBytes < 0)
        return 0;

    if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_W64)
        return std::max<juce::int64> (dataBytes - 24, 0) / frameBytes;

    const auto line = log.substr (log.find ("\ndata"));
    const auto claimsMore = line.substr (0, line.find ('\n', 1)).find ("(should be") != std::string_view::npos;
    return claimsMore ? dataBytes / frameBytes : 0;
}

int bytesPerFrame (int format, int channels)
{
    switch (format & SF_FORMAT_SUBMASK)
    {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
            return channels;
        case SF_FORMAT_PCM_16:
            return 2 * channels;
        case SF_FORMAT_PCM_24:
            return 3 * channels;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
            return 4 * channels;
        case SF_FORMAT_DOUBLE:
            return 8 * channels;
        default:
            return 0;
    }
}
} // namespace

AudioFileDecoder::~AudioFileDecoder()
{
    if (handle != nullptr)
        sf_close (static_cast<SNDFILE*> (handle));
}

std::variant<std::unique_ptr<AudioFileDecoder>, juce::String> AudioFileDecoder::open (std::unique_ptr<juce::InputStream> input)
{
    if (input == nullptr)
        return juce::String ("it cannot be opened");

    std::unique_ptr<AudioFileDecoder> decoder (new AudioFileDecoder());
    decoder->stream = std::make_unique<Stream>();
    decoder->stream->input = std::move (input);

    SF_VIRTUAL_IO io { Stream::length, Stream::seek, Stream::read, Stream::write, Stream::tell };
    SF_INFO info {};
    auto* file = sf_open_virtual (&io, SFM_READ, &info, decoder->stream.get());

    if (file == nullptr)
        return juce::String (sf_strerror (nullptr));

    decoder->handle = file;
    decoder->rate = info.samplerate;
    decoder->channels = info.channels;
    decoder->format = info.format;
    decoder->frames = decoder->openedFrames = std::max<sf_count_t> (info.frames, 0);

    if (info.samplerate <= 0 || info.channels <= 0)
        return juce::String ("it holds no audio format libsndfile can decode");

    if (const auto frameBytes = bytesPerFrame (info.format, info.channels); frameBytes > 0)
        decoder->declaredFrames = declaredFramesOf (file, info.format, frameBytes);

    // libsndfile cannot tell how long some files are (an Ogg cut short says
    // nothing of its end): decoding one through once tells.
    if (info.frames == SF_COUNT_MAX)
        decoder->frames = decoder->openedFrames = decoder->countFrames();

    return decoder;
}

juce::int64 AudioFileDecoder::countFrames()
{
    constexpr int block = 16384;
    auto* file = static_cast<SNDFILE*> (handle);
    interleaved.realloc (static_cast<size_t> (block) * static_cast<size_t> (channels));
    interleavedFrames = block;
    juce::int64 counted = 0;

    for (sf_count_t got = block; got == block; counted += got)
        got = std::clamp<sf_count_t> (sf_readf_float (file, interleaved.get(), block), 0, block);

    position = sf_seek (file, 0, SEEK_SET) == 0 ? 0 : counted;
    return counted;
}

juce::String AudioFileDecoder::formatName() const
{
    SF_FORMAT_INFO info {};
    info.format = format & SF_FORMAT_TYPEMASK;
    sf_command (nullptr, SFC_GET_FORMAT_INFO, &info, sizeof (info));
    return info.name != nullptr ? juce::String (info.name) : juce::String ("audio");
}

juce::int64 AudioFileDecoder::declaredLength() const noexcept
{
    if (declaredFrames > frames)
        return declaredFrames;

    const auto missing = openedFrames - frames;
    const auto material = missing > rate || missing * 100 > openedFrames;
    return material ? openedFrames : 0;
}

int AudioFileDecoder::read (juce::AudioBuffer<float>& buffer, juce::int64 start, int numFrames)
{
    auto* file = static_cast<SNDFILE*> (handle);

    if (start != position)
    {
        if (sf_seek (file, start, SEEK_SET) < 0)
        {
            for (int channel = 0; channel < channels; ++channel)
                buffer.clear (channel, 0, numFrames);

            frames = std::min (frames, start);
            return 0;
        }

        position = start;
    }

    if (interleavedFrames < numFrames)
    {
        interleaved.realloc (static_cast<size_t> (numFrames) * static_cast<size_t> (channels));
        interleavedFrames = numFrames;
    }

    const auto got = static_cast<int> (std::clamp<sf_count_t> (sf_readf_float (file, interleaved.get(), numFrames), 0, numFrames));

    // Frames before countedUpTo had their bad samples counted already.
    const auto firstNew = static_cast<int> (std::clamp<juce::int64> (countedUpTo - start, 0, got));

    for (int channel = 0; channel < channels; ++channel)
    {
        auto* out = buffer.getWritePointer (channel);

        for (int i = 0; i < got; ++i)
        {
            const auto sample = interleaved[static_cast<size_t> (i * channels + channel)];
            const auto finite = std::isfinite (sample);
            out[i] = finite ? sample : 0.0f;
            nonFinite += ! finite && i >= firstNew ? 1 : 0;
        }

        std::fill (out + got, out + numFrames, 0.0f);
    }

    position += got;
    countedUpTo = std::max (countedUpTo, start + got);

    // A compressed file's length is an estimate, and a damaged one ends
    // early: where decoding stops is where the file ends.
    if (got < numFrames)
        frames = std::min (frames, position);

    return got;
}
