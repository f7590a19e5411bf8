#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The integer at the start of a text: leading blanks, an optional sign, then
// digits up to the first other character; 0 without digits. Saturates at the
// int range instead of overflowing.
int parseLeadingInt (const juce::String& text);

// The floating-point number at the start of a text, the nearest double to
// all its digits (0 without one); an exponent beyond any double's range is
// read as 9999 with its sign instead of overflowing the framework's int.
double parseLeadingDouble (const juce::String& text);

// A text that is a number and nothing else (blanks around it aside), read as
// parseLeadingDouble reads one: a sign at most once, no text after it;
// nothing otherwise.
std::optional<double> parseWholeNumber (const juce::String& text);

// The same for a number written with digits, points and signs alone (no
// exponent, no "inf"): what an option's value in decibels or LUFS holds.
std::optional<double> parsePlainNumber (const juce::String& text);
