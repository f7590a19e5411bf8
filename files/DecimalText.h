#pragma once

#include <juce_core/juce_core.h>

// The integer at the start of a text: leading blanks, an optional sign, then
// digits up to the first other character; 0 without digits. Saturates at the
// int range instead of overflowing.
int parseLeadingInt (const juce::String& text);
