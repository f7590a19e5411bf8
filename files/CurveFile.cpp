#include "files/CurveFile.h"

#include "files/TextFileReading.h"

#include <cmath>

namespace CurveFile
{
namespace
{
constexpr double loudestLevel = 200.0;

bool isNumber (const juce::String& field)
{
    const auto text = field.trim();
    return text.isNotEmpty() && text.containsOnly ("0123456789.+-eE") && text.containsAnyOf ("0123456789");
}
} // namespace

std::variant<std::vector<Quillmatch::CurvePoint>, juce::String> parse (const juce::String& text)
{
    std::vector<Quillmatch::CurvePoint> points;
    juce::StringArray lines;
    lines.addLines (text);

    for (int index = 0; index < lines.size(); ++index)
    {
        auto fields = juce::StringArray::fromTokens (lines[index], " \t,;", "");
        fields.removeEmptyStrings();

        // Comments, headers and blank lines hold no number where the
        // frequency goes.
        if (fields.size() < 2 || ! isNumber (fields[0]))
            continue;

        const auto line = " at line " + juce::String (index + 1);

        if (! isNumber (fields[1]))
            return "holds no level after the frequency" + line;

        const auto hz = fields[0].getDoubleValue();
        const auto db = fields[1].getDoubleValue();

        if (! std::isfinite (hz) || hz <= 0.0)
            return "holds a frequency of " + fields[0] + line + ", and a curve's frequencies lie above 0 Hz";

        if (! std::isfinite (db) || std::abs (db) > loudestLevel)
            return "holds a level of " + fields[1] + " dB" + line + ", beyond the +-200 dB a curve may hold";

        if (! points.empty() && hz <= points.back().hz)
            return "goes down in frequency" + line + " (" + fields[0] + " Hz after " + juce::String (points.back().hz) + " Hz); a curve's frequencies rise";

        points.push_back ({ hz, db });
    }

    if (points.size() < 2)
        return juce::String ("holds fewer than two points (frequency, then level in dB)");

    return points;
}

std::variant<std::vector<Quillmatch::CurvePoint>, juce::String> read (const juce::File& file)
{
    const auto text = readTextFile (file);

    if (text.isEmpty())
        return juce::String ("cannot be read as text");

    return parse (text);
}
} // namespace CurveFile
