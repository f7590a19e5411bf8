#pragma once

#include <juce_core/juce_core.h>

// A file of the given name (no folders in it) inside a folder, or beside a
// file. The framework's own getChildFile and getSiblingFile take a name that
// begins with '~' for a home folder ("~x.wav" for user x.wav's), which is no
// way to name a file the user called so.
juce::File childFile (const juce::File& folder, const juce::String& name);
juce::File siblingFile (const juce::File& file, const juce::String& name);
