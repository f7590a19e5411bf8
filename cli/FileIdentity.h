#pragma once

#include <juce_core/juce_core.h>

// Whether two names reach the same file: the same file through another path,
// a symbolic or hard link counts, and a name not yet written is compared once
// its folders' links and dots are resolved.
bool isSameFile (const juce::File& a, const juce::File& b);
