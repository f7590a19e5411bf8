#pragma once

#include "cli/ExitCode.h"
#include "cli/MatchRequest.h"

#include <variant>

struct HelpRequest
{
};

// Reads the arguments after the program name: `match` with its options, or
// a request for help. Anything malformed is a usage failure naming the
// offending option.
std::variant<MatchRequest, HelpRequest, Failure> parseCommandLine (const juce::StringArray& arguments, const juce::File& workingDirectory);
