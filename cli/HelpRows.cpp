#include "cli/HelpRows.h"

namespace
{
int indentOf (const juce::String& line)
{
    return line.length() - line.trimStart().length();
}

bool isOptionLine (const juce::String& line)
{
    return indentOf (line) == 2 && line.trimStart().startsWithChar ('-');
}

bool isItemLine (const juce::String& line)
{
    const auto body = line.trimStart();
    return indentOf (line) == 2 && body.initialSectionContainingOnly ("0123456789").isNotEmpty() && body.fromFirstOccurrenceOf (" ", false, false).startsWith (" ");
}

bool isRowStart (const juce::String& line)
{
    return isOptionLine (line) || isItemLine (line);
}

// The first run of two blanks after the label ends it; what follows is the
// row's first line of description.
std::pair<juce::String, juce::String> splitRow (const juce::String& line)
{
    const auto body = line.trimStart();
    const auto gap = body.indexOf ("  ");

    if (gap < 0)
        return { body, {} };

    return { body.substring (0, gap), body.substring (gap).trimStart() };
}

HelpRow optionRow (const juce::String& label)
{
    HelpRow row;
    row.kind = HelpRow::Kind::option;
    juce::StringArray arguments;

    for (const auto& token : juce::StringArray::fromTokens (label, " ", ""))
    {
        if (arguments.isEmpty() && token.startsWithChar ('-'))
            row.names.add (token.trimCharactersAtEnd (","));
        else
            arguments.add (token);
    }

    row.argument = arguments.joinIntoString (" ");
    return row;
}
} // namespace

std::vector<HelpRow> readHelpRows (const juce::String& help)
{
    juce::StringArray lines;
    lines.addLines (help);
    std::vector<HelpRow> rows;
    int i = 0;

    while (i < lines.size())
    {
        const auto line = lines[i].trimEnd();

        if (line.isEmpty())
        {
            ++i;
            continue;
        }

        if (isRowStart (line))
        {
            const auto [label, first] = splitRow (line);
            HelpRow row = isOptionLine (line) ? optionRow (label) : HelpRow { HelpRow::Kind::item, { label }, {}, {} };

            if (first.isNotEmpty())
                row.lines.add (first);

            for (++i; i < lines.size() && indentOf (lines[i]) > 2 && lines[i].trim().isNotEmpty(); ++i)
                row.lines.add (lines[i].trim());

            rows.push_back (row);
            continue;
        }

        // A paragraph: the lines of one indent up to a blank line or a row.
        // Unindented, and ending in a colon, it is a heading.
        const auto indent = indentOf (line);
        HelpRow row;

        for (; i < lines.size() && lines[i].trim().isNotEmpty() && indentOf (lines[i]) == indent && ! isRowStart (lines[i]); ++i)
            row.lines.add (lines[i].trim());

        if (indent == 0 && row.lines[row.lines.size() - 1].endsWithChar (':'))
        {
            const auto title = row.lines.joinIntoString (" ");
            row = HelpRow { HelpRow::Kind::heading, {}, {}, { title.dropLastCharacters (1) } };
        }

        rows.push_back (row);
    }

    return rows;
}

std::vector<HelpRow> helpOptions (const std::vector<HelpRow>& rows)
{
    std::vector<HelpRow> options;

    for (const auto& row : rows)
        if (row.kind == HelpRow::Kind::option)
            options.push_back (row);

    return options;
}
