#include "cli/CurveExport.h"

#include "engine/CurvePoints.h"
#include "files/CurveText.h"

namespace
{
struct FormatEntry
{
    CurveExportFormat format;
    const char* name;
    const char* ending;
    const char* description;
    int pointsPerOctave;
};

// The GraphicEQ line comes first: its ending also ends in ".txt".
constexpr FormatEntry formats[] = {
    { CurveExportFormat::graphicEq, "graphiceq", ".graphiceq.txt", "EqualizerAPO GraphicEQ line", 12 },
    { CurveExportFormat::rew, "rew", ".frd", "REW frequency response", 48 },
    { CurveExportFormat::csv, "csv", ".csv", "comma-separated curve", 48 },
};

const FormatEntry& entryOf (CurveExportFormat format)
{
    for (const auto& entry : formats)
        if (entry.format == format)
            return entry;

    return formats[0];
}
} // namespace

std::optional<CurveExportFormat> curveExportFormatForFile (const juce::File& file)
{
    const auto name = file.getFileName().toLowerCase();

    for (const auto& entry : formats)
        if (name.endsWith (entry.ending) && name.length() > juce::String (entry.ending).length())
            return entry.format;

    return std::nullopt;
}

std::optional<CurveExportFormat> curveExportFormatNamed (const juce::String& name)
{
    for (const auto& entry : formats)
        if (name.equalsIgnoreCase (entry.name))
            return entry.format;

    return std::nullopt;
}

juce::String curveExportFormats()
{
    juce::StringArray list;

    for (const auto& entry : formats)
        list.add (juce::String (entry.name) + " (" + entry.ending + ")");

    return list.joinIntoString (", ");
}

juce::String curveExportText (CurveExportFormat format, const Quillmatch::EngineSnapshot& snapshot)
{
    const auto points = Quillmatch::curvePoints (snapshot.deltaResponse, snapshot.hostSampleRate, entryOf (format).pointsPerOctave);

    switch (format)
    {
        case CurveExportFormat::rew:
            return CurveText::rew (points);
        case CurveExportFormat::csv:
            return CurveText::csv (points);
        case CurveExportFormat::graphicEq:
            return CurveText::graphicEq (points);
    }

    return {};
}

juce::String describe (CurveExportFormat format)
{
    return entryOf (format).description;
}
