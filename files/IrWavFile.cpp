#include "files/IrWavFile.h"

#include "engine/MatchingCore.h"
#include "engine/Regrid.h"
#include "engine/Transforms.h"
#include "files/AtomicFile.h"
#include "files/SafeWavReader.h"
#include "files/WavReaderChecks.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>

namespace IrWavFile
{
namespace
{
constexpr int size = Quillmatch::MatchingCore::fftSize;
constexpr int half = size / 2;

void writeLittleEndian (juce::MemoryOutputStream& out, juce::uint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.writeByte (static_cast<char> ((value >> (8 * i)) & 0xff));
}
} // namespace

juce::String describe (SampleFormat format)
{
    switch (format)
    {
        case SampleFormat::int16:
            return "16-bit";
        case SampleFormat::float32:
            return "32-bit float";
        case SampleFormat::int24:
            break;
    }

    return "24-bit";
}

juce::MemoryBlock encode (const std::vector<float>& samples, int sampleRate, SampleFormat format, int channels)
{
    const auto isFloat = format == SampleFormat::float32;
    const auto bytesPerSample = format == SampleFormat::int16 ? 2u : format == SampleFormat::int24 ? 3u
                                                                                                   : 4u;
    const auto numChannels = static_cast<juce::uint32> (std::max (channels, 1));
    const auto bytesPerFrame = bytesPerSample * numChannels;
    const auto dataBytes = static_cast<juce::uint32> (bytesPerFrame * samples.size());
    // A float file's format chunk carries an (empty) extension size, and a
    // fact chunk gives its length in frames.
    const auto formatBytes = isFloat ? 18u : 16u;
    const auto factBytes = isFloat ? 12u : 0u;
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);

    out.write ("RIFF", 4);
    writeLittleEndian (out, 4 + (8 + formatBytes) + factBytes + 8 + dataBytes, 4);
    out.write ("WAVE", 4);
    out.write ("fmt ", 4);
    writeLittleEndian (out, formatBytes, 4);
    writeLittleEndian (out, isFloat ? 3 : 1, 2);
    writeLittleEndian (out, numChannels, 2);
    writeLittleEndian (out, static_cast<juce::uint32> (sampleRate), 4);
    writeLittleEndian (out, static_cast<juce::uint32> (bytesPerFrame * static_cast<juce::uint32> (sampleRate)), 4);
    writeLittleEndian (out, bytesPerFrame, 2);
    writeLittleEndian (out, 8 * bytesPerSample, 2);

    if (isFloat)
    {
        writeLittleEndian (out, 0, 2);
        out.write ("fact", 4);
        writeLittleEndian (out, 4, 4);
        writeLittleEndian (out, static_cast<juce::uint32> (samples.size()), 4);
    }

    out.write ("data", 4);
    writeLittleEndian (out, dataBytes, 4);

    for (auto sample : samples)
    {
        for (juce::uint32 channel = 0; channel < numChannels; ++channel)
        {
            if (isFloat)
            {
                out.writeFloat (sample);
                continue;
            }

            const auto scale = format == SampleFormat::int16 ? 32767.0f : 8388607.0f;
            const auto value = std::lround (std::clamp (sample, -1.0f, 1.0f) * scale);
            writeLittleEndian (out, static_cast<juce::uint32> (value), static_cast<int> (bytesPerSample));
        }
    }

    out.flush();
    return block;
}

float peakOf (const std::vector<float>& samples)
{
    auto peak = 0.0f;

    for (auto sample : samples)
        peak = std::max (peak, std::abs (sample));

    return peak;
}

std::optional<EncodedIr> encodeExport (Quillmatch::MatchingCore& engine, std::optional<SampleFormat> chosen, int channels)
{
    const auto sampleRate = engine.irSampleRate.load();
    const auto response = engine.makeExportedIr();

    if (response.empty())
        return std::nullopt;

    const auto peak = peakOf (response);
    const auto format = chosen.value_or (peak > 1.0f ? SampleFormat::float32 : SampleFormat::int24);
    return EncodedIr { encode (response, sampleRate, format, channels), format, peak };
}

ExportResult exportIr (Quillmatch::MatchingCore& engine, const juce::File& file)
{
    const auto encoded = encodeExport (engine);

    if (! encoded.has_value())
        return { ExportOutcome::noResponse, {} };

    if (const auto written = replaceFileAtomically (file, encoded->bytes.getData(), encoded->bytes.getSize()); written.failed())
        return { ExportOutcome::notWritable, written.getErrorMessage() };

    return { ExportOutcome::written, {}, encoded->format, encoded->peak };
}

juce::String floatExportMessage (float peak)
{
    return " peaks at +" + juce::String (juce::Decibels::gainToDecibels (peak), 1)
           + " dBFS, above what a 24-bit file holds, so it was saved as a 32-bit float WAV, which convolvers read as it is. "
             "Output Level: Normalized keeps the response within full scale.";
}

ImportResult readSpectrum (const juce::File& file, int hostSampleRate, std::vector<float>& spectrum)
{
    auto stream = std::make_unique<juce::FileInputStream> (file);

    if (! stream->openedOk())
        return { ImportOutcome::unreadable, "cannot open " + file.getFullPathName() };

    return readSpectrum (std::move (stream), file.getFileName(), hostSampleRate, spectrum);
}

ImportResult readSpectrum (std::unique_ptr<juce::InputStream> stream, const juce::String& name, int hostSampleRate, std::vector<float>& spectrum)
{
    const auto reader = createSafeWavReader (std::move (stream));

    if (reader == nullptr)
        return { ImportOutcome::unreadable, name + " is not a WAV file this program can read" };

    if (const auto checked = checkWavReader (*reader, name); checked.failed())
        return { ImportOutcome::unreadable, checked.getErrorMessage() };

    // Only the first 16384 samples of the first channel count, so only those
    // are read, however long the file claims to be.
    const auto count = static_cast<int> (std::min<juce::int64> (reader->lengthInSamples, size));
    juce::AudioBuffer<float> samples (1, size);
    samples.clear();

    if (! reader->read (&samples, 0, count, 0, true, false))
        return { ImportOutcome::unreadable, "cannot read the samples of " + name };

    if (const auto* read = samples.getReadPointer (0); ! std::all_of (read, read + count, [] (float x)
                                                                      { return std::isfinite (x); }))
        return { ImportOutcome::notFinite, name + " " + notFiniteReason };

    std::vector<std::complex<float>> values (samples.getReadPointer (0), samples.getReadPointer (0) + size);
    const auto magnitudes = Quillmatch::toMagnitude (Quillmatch::fft (std::move (values)));

    // Read at the frequencies of the host's grid, which above 48 kHz is finer
    // than the file's transform.
    const auto hostSize = Quillmatch::analysisSizeAt (hostSampleRate);
    const auto ratio = static_cast<float> (hostSampleRate) / static_cast<float> (static_cast<int> (reader->sampleRate)) * (static_cast<float> (size) / static_cast<float> (hostSize));
    spectrum = Quillmatch::regrid (magnitudes.data(), half, hostSize / 2, ratio, Quillmatch::decayPerBin (hostSize));

    return { ImportOutcome::read, {} };
}

ImportResult import (const juce::File& file, Quillmatch::MatchingCore& engine, Quillmatch::Side side)
{
    std::vector<float> spectrum;
    const auto hostRate = engine.hostSampleRate.load();
    const auto result = readSpectrum (file, hostRate, spectrum);

    if (result.outcome == ImportOutcome::read && ! engine.loadHalfSpectrum (side, spectrum, hostRate))
        return { ImportOutcome::notFinite, file.getFileName() + " " + notFiniteReason };

    return result;
}

} // namespace IrWavFile
