#pragma once

#include "engine/Side.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace Quillmatch
{
class MatchingCore;
}

// Impulse responses as WAV files: the mono export (24-bit PCM, or 32-bit
// float when the response would clip in 24 bits) and the import of any WAV
// as a target or source spectrum.
namespace IrWavFile
{
inline const char* const exportFailedTitle = "Failed to save IR";
inline const char* const notFiniteTitle = "Impulse Response Not Loaded";

// How an import that would give a spectrum that is not finite ends its error.
inline const char* const notFiniteReason = "holds samples that are not numbers or too large to analyse";
inline const char* const exportFailedMessage = "Failed to export IR. Unable to apply minimum phase transform correctly";

enum class SampleFormat
{
    int16,
    int24,
    float32
};

// "24-bit", "32-bit float".
juce::String describe (SampleFormat format);

// A WAV of the samples on every channel (mono by default). Integers: the
// canonical 44-byte header and the samples, each clamped to +-1 and scaled by
// 32767 or 8388607, little-endian. Float: the IEEE float form (an 18-byte
// format chunk and a fact chunk) with the samples as they are.
juce::MemoryBlock encode (const std::vector<float>& samples, int sampleRate, SampleFormat format = SampleFormat::int24, int channels = 1);

// The largest magnitude of the samples: above 1 they clip in an integer file.
float peakOf (const std::vector<float>& samples);

// An export's bytes, the format they were written in and the response's peak.
struct EncodedIr
{
    juce::MemoryBlock bytes;
    SampleFormat format;
    float peak;
};

enum class ExportOutcome
{
    written,
    noResponse,
    notWritable
};

struct ExportResult
{
    ExportOutcome outcome;
    juce::String reason;
    SampleFormat format = SampleFormat::int24;
    float peak = 0.0f;
};

// Synthesises the export response with the current settings (replacing the
// engine's exportedIr) and encodes it in the chosen format, or, when none is
// chosen, in 24 bits unless a sample would clip there, and then as 32-bit
// float; nothing when there is no response.
std::optional<EncodedIr> encodeExport (Quillmatch::MatchingCore& engine, std::optional<SampleFormat> chosen = std::nullopt, int channels = 1);

// encodeExport, written whole or not at all: a failed write (a full disk)
// leaves any earlier file as it was, and the result says why. A written
// result tells the format and the peak.
ExportResult exportIr (Quillmatch::MatchingCore& engine, const juce::File& file);

// What the editor tells the user after an export that had to leave 24 bits,
// to follow the file's name.
juce::String floatExportMessage (float peak);
inline const char* const floatExportTitle = "Impulse Response Saved as 32-bit Float";

// How an import ended. Only a file whose numbers cannot be analysed is
// explained to the user; the other refusals are the file dialog's business.
enum class ImportOutcome
{
    read,
    unreadable,
    notFinite
};

struct ImportResult
{
    ImportOutcome outcome;
    juce::String reason;
};

// The first 16384 samples of the file's first channel, zero-padded, as an
// unwindowed magnitude spectrum re-gridded from the file's rate to the host's.
// Fails with a reason for files that are missing, not WAV, empty or at a rate
// no audio file has.
ImportResult readSpectrum (const juce::File& file, int hostSampleRate, std::vector<float>& spectrum);
ImportResult readSpectrum (std::unique_ptr<juce::InputStream> stream, const juce::String& name, int hostSampleRate, std::vector<float>& spectrum);

// readSpectrum, then the spectrum replaces one side of the engine.
ImportResult import (const juce::File& file, Quillmatch::MatchingCore& engine, Quillmatch::Side side);
} // namespace IrWavFile
