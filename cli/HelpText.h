#pragma once

#include <juce_core/juce_core.h>

// What `quillmatch --help` prints.
juce::String helpText();
