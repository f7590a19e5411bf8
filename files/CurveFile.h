#pragma once

#include "engine/CurvePoints.h"

#include <juce_core/juce_core.h>

#include <variant>
#include <vector>

// A curve from outside (a house curve, a measured response): REW's text
// ("frequency dB", more columns ignored, lines starting with '*' or any
// other word are comments) or a CSV ("frequency,raw" or "frequency,dB",
// a header line allowed), whatever the separator among blanks, tabs,
// commas and semicolons.
namespace CurveFile
{
inline const char* const notLoadedTitle = "Curve Not Loaded";

// The points in rising frequency, or why the text cannot stand for a curve
// (fewer than two points, a frequency at or below 0 Hz, frequencies that do
// not rise, a level that is not a number or beyond +-200 dB), to follow the
// file's name.
std::variant<std::vector<Quillmatch::CurvePoint>, juce::String> parse (const juce::String& text);

// parse of a file's text; unreadable or empty files say so.
std::variant<std::vector<Quillmatch::CurvePoint>, juce::String> read (const juce::File& file);
} // namespace CurveFile
