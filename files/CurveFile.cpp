#include "files/CurveFile.h"

#include "files/DecimalText.h"
#include "files/TextFileReading.h"

#include <cmath>

namespace CurveFile
{
namespace
{
constexpr double loudestLevel = 200.0;

// A field that is meant as a number: digits, points, signs and exponents
// only (a word is a header's or a comment's).
bool looksNumeric (const juce::String& field)
{
    const auto text = field.trim();
    return text.isNotEmpty() && text.containsOnly ("0123456789.+-eE") && text.containsAnyOf ("0123456789");
}

// A line's fields. A line with a semicolon is the CSV of a locale that writes
// decimal commas ("20,5;-3,25"): its fields are split at the semicolons and
// their commas read as points. Any other line splits at blanks and commas.
juce::StringArray fieldsOf (const juce::String& line)
{
    auto fields = line.containsChar (';') ? juce::StringArray::fromTokens (line.replaceCharacter (',', '.'), ";", "") : juce::StringArray::fromTokens (line, " \t,", "");

    for (auto& field : fields)
        field = field.trim();

    fields.removeEmptyStrings();
    return fields;
}
} // namespace

std::variant<std::vector<Quillmatch::CurvePoint>, juce::String> parse (const juce::String& text)
{
    std::vector<Quillmatch::CurvePoint> points;
    juce::StringArray lines;
    lines.addLines (text);

    for (int index = 0; index < lines.size(); ++index)
    {
        const auto fields = fieldsOf (lines[index]);

        // Comments, headers and blank lines hold no number where the
        // frequency goes.
        if (fields.isEmpty() || ! looksNumeric (fields[0]))
            continue;

        const auto line = " at line " + juce::String (index + 1);
        const auto hzRead = parseWholeNumber (fields[0]);

        if (! hzRead.has_value())
            return "holds " + quotedStart (fields[0], "'") + line + ", which is not a number";

        if (fields.size() < 2 || ! looksNumeric (fields[1]))
            return "holds no level after the frequency" + line;

        const auto dbRead = parseWholeNumber (fields[1]);

        if (! dbRead.has_value())
            return "holds " + quotedStart (fields[1], "'") + line + ", which is not a number";

        // A third field is REW's phase, after blanks; after commas it would
        // leave which comma is a decimal one to guesswork.
        if (fields.size() > 2 && ! lines[index].containsChar (';') && lines[index].containsChar (','))
            return "holds " + juce::String (fields.size()) + " fields" + line + " where a CSV curve holds a frequency and a level";

        const auto hz = *hzRead;
        const auto db = *dbRead;

        if (! std::isfinite (hz) || hz <= 0.0)
            return "holds a frequency of " + quotedStart (fields[0], "'") + line + ", and a curve's frequencies lie above 0 Hz";

        if (! std::isfinite (db) || std::abs (db) > loudestLevel)
            return "holds a level of " + quotedStart (fields[1], "'") + " dB" + line + ", beyond the +-200 dB a curve may hold";

        if (! points.empty() && hz <= points.back().hz)
            return "goes down in frequency" + line + " (" + juce::String (hz) + " Hz after " + juce::String (points.back().hz) + " Hz); a curve's frequencies rise";

        points.push_back ({ hz, db });
    }

    if (points.size() < 2)
        return juce::String ("holds fewer than two points (frequency, then level in dB)");

    return points;
}

std::variant<std::vector<Quillmatch::CurvePoint>, juce::String> read (const juce::File& file)
{
    const auto read = readText (file);

    if (read.text.isEmpty())
        return read.problem;

    return parse (read.text);
}
} // namespace CurveFile
