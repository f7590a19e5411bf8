/*
 * Rebuilds a WAV stream from just its format and data chunks before JUCE parses it. A scan of the
 * chunk list copies the format bytes and notes where the samples lie; a fresh header is then
 * written in memory and joined to a window onto the original samples. The samples are therefore
 * never copied, and the original stream lives on inside the returned reader.
 */
#include "files/SafeWavReader.h"

#include "files/ConcatenatedStream.h"

namespace
{
// Real format chunks are 16 to 40 bytes.
constexpr juce::uint32 largestFormatChunk = 1024;

struct Chunks
{
    juce::MemoryBlock format;
    juce::int64 dataStart = -1;
    juce::int64 dataLength = 0;
    juce::int64 declaredDataLength = 0;
};

bool hasId (const char* bytes, const char* id)
{
    return std::memcmp (bytes, id, 4) == 0;
}

Chunks findChunks (juce::InputStream& stream)
{
    Chunks chunks;
    char header[12] {};

    if (stream.read (header, 12) != 12 || ! hasId (header, "RIFF") || ! hasId (header + 8, "WAVE"))
        return chunks;

    const auto streamLength = stream.getTotalLength();

    while (stream.getPosition() + 8 <= streamLength)
    {
        char id[4] {};
        stream.read (id, 4);
        // Taken as unsigned, so a length above 2147483647 does not turn negative and move the scan
        // backwards.
        const auto length = static_cast<juce::uint32> (stream.readInt());
        const auto start = stream.getPosition();

        if (hasId (id, "fmt ") && chunks.format.isEmpty() && length <= largestFormatChunk)
        {
            stream.readIntoMemoryBlock (chunks.format, static_cast<ssize_t> (length));
        }
        else if (hasId (id, "data") && chunks.dataStart < 0)
        {
            chunks.dataStart = start;
            chunks.declaredDataLength = length;
            chunks.dataLength = std::min<juce::int64> (length, streamLength - start);
        }

        // The two chunks may come in either order, so the scan goes on until both are found.
        if (! chunks.format.isEmpty() && chunks.dataStart >= 0)
            break;

        // RIFF pads odd chunks to an even length: a chunk of 5 bytes starting at 20 is followed by
        // the next one at 26.
        if (! stream.setPosition (start + length + (length & 1)))
            break;
    }

    return chunks;
}

void writeChunkHeader (juce::MemoryOutputStream& out, const char* id, juce::uint32 length)
{
    out.write (id, 4);
    out.writeInt (static_cast<int> (length));
}
} // namespace

std::unique_ptr<juce::AudioFormatReader> createSafeWavReader (std::unique_ptr<juce::InputStream> stream, juce::int64* declaredBytes)
{
    if (stream == nullptr)
        return nullptr;

    const auto chunks = findChunks (*stream);

    if (chunks.format.isEmpty() || chunks.dataStart < 0)
        return nullptr;

    if (declaredBytes != nullptr)
        *declaredBytes = chunks.declaredDataLength;

    juce::MemoryBlock header;
    {
        juce::MemoryOutputStream out (header, false);
        const auto formatLength = static_cast<juce::uint32> (chunks.format.getSize());
        const auto dataLength = static_cast<juce::uint32> (chunks.dataLength);
        // Uses the clipped data length, so the new header agrees with the bytes that follow. A
        // 16-byte format and 1000 data bytes give 4 + 24 + 8 + 1000 = 1036.
        writeChunkHeader (out, "RIFF", 4 + 8 + formatLength + (formatLength & 1) + 8 + dataLength);
        out.write ("WAVE", 4);
        writeChunkHeader (out, "fmt ", formatLength);
        out.write (chunks.format.getData(), chunks.format.getSize());

        if ((formatLength & 1) != 0)
            out.writeByte (0);

        writeChunkHeader (out, "data", dataLength);
    }

    // Ownership passes along: the window deletes the original stream, and the joined stream holds
    // the window.
    auto samples = std::make_unique<juce::SubregionStream> (stream.release(), chunks.dataStart, chunks.dataLength, true);
    auto* combined = new ConcatenatedStream (std::make_unique<juce::MemoryInputStream> (std::move (header)), std::move (samples));

    juce::WavAudioFormat wav;
    // The true makes JUCE delete the joined stream if it cannot open it; otherwise the reader owns
    // it.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (combined, true));
    return reader;
}
