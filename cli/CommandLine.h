#pragma once

#include "cli/ExitCode.h"
#include "cli/MatchRequest.h"

#include <variant>

// `--help`, or `--version` when version is set.
struct HelpRequest
{
    bool version = false;
};

// Reads the arguments after the program name: `match` with its options, or
// a request for help or the version. Anything malformed is a usage failure naming the
// offending option.
std::variant<MatchRequest, HelpRequest, Failure> parseCommandLine (const juce::StringArray& arguments, const juce::File& workingDirectory);
