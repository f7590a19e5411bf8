#pragma once

#include <juce_core/juce_core.h>

namespace Quillmatch
{

// The text a parameter shows for a normalised value, cut to the host's
// maximum length (nothing at all for a maximum of 0 or less).
juce::String parameterText (int parameterIndex, float value, int maximumLength);

} // namespace Quillmatch
