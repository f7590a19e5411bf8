#include "files/ExportWriting.h"

#include "engine/MatchingCore.h"
#include "files/AtomicFile.h"
#include "files/ConfigurationText.h"
#include "files/IrWavFile.h"

#include <variant>

namespace
{
// The response on one channel or two, with what the file's message says of
// it ("8192 samples at 48000 Hz, 32-bit float"); nothing and the reason when
// there is none or it cannot be written.
std::variant<juce::String, WrittenExport> writeResponse (Quillmatch::MatchingCore& engine, Quillmatch::ResponsePhase phase, const juce::File& file, int channels)
{
    const auto encoded = IrWavFile::encodeExport (engine, std::nullopt, channels);

    if (! encoded.has_value())
        return WrittenExport { false, {}, IrWavFile::exportFailedMessage };

    if (const auto written = replaceFileAtomically (file, encoded->bytes.getData(), encoded->bytes.getSize()); written.failed())
        return WrittenExport { false, {}, file.getFullPathName() + ": " + written.getErrorMessage() };

    return juce::String (engine.irLength.load()) + " samples at " + juce::String (engine.irSampleRate.load()) + " Hz, " + IrWavFile::describe (encoded->format) + responsePhaseNote (phase);
}
} // namespace

WrittenExport writeExport (ExportFormat format, Quillmatch::MatchingCore& engine, const juce::File& file, int numBands)
{
    const auto snapshot = engine.takeSnapshot();

    if (! snapshot.deltaValid)
        return { false, {}, IrWavFile::exportFailedMessage };

    // A name that is not UTF-8 decodes to codes no configuration can carry:
    // refused before anything is written.
    if (playsResponseFile (format))
        if (const auto code = ConfigurationText::uncarried (responseFileOf (file).getFullPathName()))
            return { false, {}, file.getFullPathName() + ": the folder's name is not UTF-8 (it decodes to U+" + juce::String::toHexString (static_cast<int> (*code)).toUpperCase() + "), which a configuration cannot name; choose another folder" };

    juce::String response;

    if (format == ExportFormat::stereoIr || playsResponseFile (format))
    {
        const auto written = writeResponse (engine, snapshot.phase, format == ExportFormat::stereoIr ? file : responseFileOf (file), format == ExportFormat::stereoIr ? 2 : 1);

        if (const auto* failure = std::get_if<WrittenExport> (&written))
            return *failure;

        response = std::get<juce::String> (written);
    }

    auto text = exportText (format, snapshot, numBands, file);

    if (isParametric (format))
        text.description += bandsPhaseNote (snapshot.phase);

    if (format == ExportFormat::stereoIr)
        return { true, text.description + ", " + response, {} };

    if (const auto written = replaceFileAtomically (file, text.text); written.failed())
        return { false, {}, file.getFullPathName() + ": " + written.getErrorMessage() };

    return { true, text.description + (response.isEmpty() ? juce::String() : ", playing " + responseFileOf (file).getFileName() + " (mono, " + response + ")"), {} };
}
