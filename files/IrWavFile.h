#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace Quillmatch
{
class SpectrumController;
}

// Impulse responses as WAV files: the 24-bit mono PCM export and the import
// of any WAV as a target or source spectrum.
namespace IrWavFile
{
inline const char* const exportFailedTitle = "Failed to save IR";
inline const char* const notFiniteTitle = "Impulse Response Not Loaded";

// How an import that would give a spectrum that is not finite ends its error.
inline const char* const notFiniteReason = "holds samples that are not numbers or too large to analyse";
inline const char* const exportFailedMessage = "Failed to export IR. Unable to apply minimum phase transform correctly";

// The canonical 44-byte header and the samples, each clamped to +-1 and
// scaled by 8388607, 3 bytes little-endian.
juce::MemoryBlock encode (const std::vector<float>& samples, int sampleRate);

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
};

// Synthesises the export response with the current settings (replacing the
// engine's exportedIr) and encodes it; nothing when there is no response.
std::optional<juce::MemoryBlock> encodeExport (Quillmatch::SpectrumController& engine);

// encodeExport, written whole or not at all: a failed write (a full disk)
// leaves any earlier file as it was, and the result says why.
ExportResult exportIr (Quillmatch::SpectrumController& engine, const juce::File& file);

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
ImportResult import (const juce::File& file, Quillmatch::SpectrumController& engine, bool intoSource);
} // namespace IrWavFile
