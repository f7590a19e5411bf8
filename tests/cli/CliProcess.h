#pragma once

#include <juce_core/juce_core.h>

#include <string>

// One run of the built quillmatch program, with what it printed on each
// stream and how it exited.
struct CliRun
{
    int exitCode = -1;
    juce::String out;
    juce::String err;
};

CliRun runQuillmatch (const juce::StringArray& arguments);
