#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// A bash completion script for quillmatch, from its help text: every option
// it lists, file names with the endings each file option reads or writes,
// and the words an option takes. Nothing when the help lists a file option
// this does not know the files of, so a new one cannot go without.
std::optional<juce::String> bashCompletion (const juce::String& help);
