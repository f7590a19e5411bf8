#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace Quillmatch
{

// The stored value of a parameter that shows the given text: the inverse of
// parameterText for people typing what they read on the knobs ("35%",
// "109Hz", "9.3kHz", "-3dB", "Normalized"). Case, blanks and the unit are
// loose ("9300 hz" reads as 9.3kHz, "35" as 35%), and a number finer than the
// display reads as the nearest text shown. Several values show one text; the
// parameter's default wins when it is one of them, otherwise the roundest
// value, and of equally round ones the nearest the middle of those showing
// the text (109Hz is 0.5 rather than 0.4999, 1.5dB is 0.5125, 4096 is 0.6).
// Nothing for a text no value shows.
std::optional<float> parameterValueFromText (int parameterIndex, const juce::String& text);

// The stored value for the i-th step of the parameter grid, i = 0..10000.
float parameterGridValue (int step);

} // namespace Quillmatch
