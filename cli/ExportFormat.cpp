#include "cli/ExportFormat.h"

#include "engine/CurvePoints.h"
#include "files/CurveText.h"

namespace
{
struct FormatEntry
{
    ExportFormat format;
    const char* name;
    const char* ending;
    const char* description;
    int pointsPerOctave;
};

// The GraphicEQ line comes first: its ending also ends in ".txt".
constexpr FormatEntry formats[] = {
    { ExportFormat::graphicEq, "graphiceq", ".graphiceq.txt", "EqualizerAPO GraphicEQ line", 12 },
    { ExportFormat::rew, "rew", ".frd", "REW frequency response", 48 },
    { ExportFormat::csv, "csv", ".csv", "comma-separated curve", 48 },
    { ExportFormat::stereoIr, "wav", ".wav", "stereo impulse response", 0 },
};

const FormatEntry& entryOf (ExportFormat format)
{
    for (const auto& entry : formats)
        if (entry.format == format)
            return entry;

    return formats[0];
}
} // namespace

std::optional<ExportFormat> exportFormatForFile (const juce::File& file)
{
    const auto name = file.getFileName().toLowerCase();

    for (const auto& entry : formats)
        if (name.endsWith (entry.ending) && name.length() > juce::String (entry.ending).length())
            return entry.format;

    return std::nullopt;
}

std::optional<ExportFormat> exportFormatNamed (const juce::String& name)
{
    for (const auto& entry : formats)
        if (name.equalsIgnoreCase (entry.name))
            return entry.format;

    return std::nullopt;
}

juce::String exportFormats()
{
    juce::StringArray list;

    for (const auto& entry : formats)
        list.add (juce::String (entry.name) + " (" + entry.ending + ")");

    return list.joinIntoString (", ");
}

juce::StringArray exportFormatNames()
{
    juce::StringArray names;

    for (const auto& entry : formats)
        names.add (entry.name);

    return names;
}

juce::StringArray exportFormatEndings()
{
    juce::StringArray endings;

    for (const auto& entry : formats)
        endings.add (entry.ending);

    return endings;
}

juce::String curveText (ExportFormat format, const Quillmatch::EngineSnapshot& snapshot)
{
    const auto points = Quillmatch::curvePoints (snapshot.deltaResponse, snapshot.hostSampleRate, entryOf (format).pointsPerOctave);

    switch (format)
    {
        case ExportFormat::rew:
            return CurveText::rew (points);
        case ExportFormat::csv:
            return CurveText::csv (points);
        case ExportFormat::graphicEq:
            return CurveText::graphicEq (points);
        case ExportFormat::stereoIr:
            break;
    }

    return {};
}

juce::String describe (ExportFormat format)
{
    return entryOf (format).description;
}
