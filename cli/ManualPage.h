#pragma once

#include <juce_core/juce_core.h>

// quillmatch(1) in the manual's markup: the help text's sections and options
// as they print, with what only a manual page holds around them (the file
// formats in and out, examples).
juce::String manualPage (const juce::String& help, const juce::String& version);
