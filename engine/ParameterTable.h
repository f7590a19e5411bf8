#pragma once

#include "engine/ParameterRules.h"

#include <juce_core/juce_core.h>

#include <array>

namespace Quillmatch
{
class MatchingCore;

// All there is to know of one parameter. The table of them is the one place
// a parameter is described: the processor creates, names and handles its
// parameters from it, the engine re-derives its settings from it, and the
// matcher, the tests and the benchmarks read their options and defaults from
// it.
struct ParameterSpec
{
    // Saved in projects and by hosts: never change one.
    const char* id;

    // Shown by hosts, tooltips and screen readers; the matcher's option is it
    // in lower case, with hyphens for blanks ("--ir-length").
    const char* name;

    // The normalised value a new instance starts from.
    float defaultValue;

    // The text a normalised value shows, before any cut to a host's length.
    juce::String (*text) (float value);

    // Sets what a normalised value means in the engine (its atomics, so any
    // thread may call it); true when the correction must be rebuilt.
    bool (*apply) (MatchingCore& engine, float value);

    // Whether the matcher offers it as an option: a setting of the plug-in's
    // inputs has nothing to act on in a file.
    bool matcherOption = true;
};

// The parameter of an index (0 to numParameters - 1).
const ParameterSpec& parameterSpec (int index);

// Every parameter is a float from 0 to 1 in steps of 0.0001.
juce::NormalisableRange<float> parameterRange();

// The normalised value of every parameter at its default.
std::array<float, numParameters> parameterDefaults();

} // namespace Quillmatch
