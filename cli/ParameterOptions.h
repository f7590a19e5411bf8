#pragma once

#include "engine/ParameterRules.h"

#include <juce_core/juce_core.h>

namespace Quillmatch
{
class MatchingCore;
}

#include <array>
#include <optional>

// The twelve parameters as command-line options, named after their labels
// ("IR Length" is --ir-length) and taking the texts the plug-in shows.
juce::String parameterOptionName (int parameterIndex);
std::optional<int> parameterIndexForOption (const juce::String& optionName);

// The values a run uses: the ones given, else the plug-in's defaults as they
// stand in a session at the host rate. Samplerate follows that rate as the
// processor sets it, and Audition is on, since rendering the source is
// auditioning the correction.
using ParameterValues = std::array<float, Quillmatch::numParameters>;
ParameterValues resolveParameters (const std::array<std::optional<float>, Quillmatch::numParameters>& given, int hostSampleRate);

// Sets a matching core to those values at the host rate and derives
// every setting from them.
void applyParameters (Quillmatch::MatchingCore& engine, const std::array<std::optional<float>, Quillmatch::numParameters>& given, int hostSampleRate);
