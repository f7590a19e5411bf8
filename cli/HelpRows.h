#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The help text read back as its parts, so the manual page and the shell
// completion are written from what --help prints and never disagree with it.
struct HelpRow
{
    enum class Kind
    {
        heading, // a section's title, without its colon
        option, // an option: its names, its argument and what it does
        item, // a numbered entry (an exit code) and its meaning
        text // a paragraph, one entry per line as printed
    };

    Kind kind = Kind::text;
    juce::StringArray names;
    juce::String argument;
    juce::StringArray lines;
};

std::vector<HelpRow> readHelpRows (const juce::String& help);

// The option rows alone, in the order the help gives them.
std::vector<HelpRow> helpOptions (const std::vector<HelpRow>& rows);
