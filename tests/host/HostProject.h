#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A host's saved project entry for a plug-in whose own state is the given
// blob, written the way JUCE's VST3 and LV2 hosting write theirs: the VST3
// host keeps the component state as Base64 inside its XML, the LV2 host keeps
// a Turtle document in which the plug-in stored its blob as a Base64 string.
// A fresh instance of the same bundle supplies the LV2 document to fill in.
juce::MemoryBlock hostProjectFor (const char* formatName, const juce::MemoryBlock& pluginBlob,
                                  juce::AudioPluginInstance& freshInstance);

// The plug-in's own blob inside a host's saved entry (empty when not found).
juce::MemoryBlock pluginBlobFrom (const char* formatName, const juce::MemoryBlock& hostProject);
