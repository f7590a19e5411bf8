/*
 * Reads and writes sound files through libsndfile as interleaved doubles. Both readers share one
 * routine that chooses a span of frames, seeks to it and demands the full count. Failures to open,
 * seek, read or write are thrown as std::runtime_error with the path in the message.
 */
#include "Audio.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace KnownEqRecovery
{
namespace
{
namespace fs = std::filesystem;

constexpr double excerptStartSeconds = 20.0;
constexpr double excerptSeconds = 40.0;

struct SoundFile
{
    SoundFile (const fs::path& path, int mode, SF_INFO& info)
        : handle (sf_open (path.c_str(), mode, &info))
    {
        // There is no handle to ask yet, so the null argument fetches libsndfile's error for the
        // failed open. Throwing here also means the destructor doesn't run on a null handle.
        if (handle == nullptr)
            throw std::runtime_error ("cannot open " + path.string() + ": " + sf_strerror (nullptr));
    }

    ~SoundFile() { sf_close (handle); }

    // A copy would close the same handle twice.
    SoundFile (const SoundFile&) = delete;
    SoundFile& operator= (const SoundFile&) = delete;

    SNDFILE* handle;
};

Audio readAudio (const fs::path& path, bool wholeTrack)
{
    SF_INFO info {};
    SoundFile file (path, SFM_READ, info);

    auto start = (sf_count_t) std::llround (excerptStartSeconds * info.samplerate);
    auto length = (sf_count_t) std::llround (excerptSeconds * info.samplerate);

    // At 48 kHz the span is frames 960000 to 2880000, so a file shorter than 60 s falls back to
    // its whole length.
    if (wholeTrack || start + length > info.frames)
    {
        start = 0;
        length = info.frames;
    }

    if (start > 0 && sf_seek (file.handle, start, SEEK_SET) != start)
        throw std::runtime_error ("cannot seek in " + path.string());

    Audio audio;
    audio.sampleRate = info.samplerate;
    audio.channels = info.channels;
    audio.samples.resize ((size_t) (length * info.channels));

    // The count is in frames, so a stereo read fills two doubles for each one.
    if (sf_readf_double (file.handle, audio.samples.data(), length) != length)
        throw std::runtime_error ("cannot read " + path.string() + ": " + sf_strerror (file.handle));

    return audio;
}
} // namespace

Audio readExcerpt (const fs::path& path) { return readAudio (path, false); }

Audio readWhole (const fs::path& path) { return readAudio (path, true); }

void writeFloatWav (const fs::path& path, const Audio& audio)
{
    SF_INFO info {};
    info.samplerate = (int) audio.sampleRate;
    info.channels = audio.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SoundFile file (path, SFM_WRITE, info);
    const auto frames = (sf_count_t) audio.frames();

    if (sf_writef_double (file.handle, audio.samples.data(), frames) != frames)
        throw std::runtime_error ("cannot write " + path.string() + ": " + sf_strerror (file.handle));
}
} // namespace KnownEqRecovery
