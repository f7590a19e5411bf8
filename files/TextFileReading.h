#pragma once

#include <juce_core/juce_core.h>

// The whole text of a small file the user picked, or nothing when it cannot
// be read or is far larger than any file this program writes.
juce::String readTextFile (const juce::File& file, juce::int64 sizeLimit = 16 * 1024 * 1024);
