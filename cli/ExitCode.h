#pragma once

#include <juce_core/juce_core.h>

// What the matcher's process returns, so scripts can tell failures apart.
enum class ExitCode
{
    ok = 0,
    failed = 1,
    usage = 2,
    badInput = 3,
    nothingToMatch = 5,
    cannotWrite = 6,
    someFailed = 7
};

// A failed step: the exit code and the one-line message shown for it.
struct Failure
{
    ExitCode code;
    juce::String message;
};
