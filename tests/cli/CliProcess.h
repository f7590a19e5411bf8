#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

// One run of the built quillmatch program, with what it printed on each
// stream and how it exited.
struct CliRun
{
    // The exit code, or -1 when a signal ended the program (then signal).
    int exitCode = -1;
    int signal = 0;
    juce::String out;
    juce::String err;
};

// whileRunning, when given, is called with the program's process id as soon
// as it has started.
CliRun runQuillmatch (const juce::StringArray& arguments, const std::function<void (int processId)>& whileRunning = {});

// A run with arguments given as bytes (any bytes: a name that is not UTF-8),
// started in workingFolder (bytes too).
CliRun runQuillmatchIn (const std::string& workingFolder, const std::vector<std::string>& arguments);
