#pragma once

#include <juce_core/juce_core.h>

// The preferences kept outside any host project, shared by every instance in
// the host process and stored in Settings.json in the plug-in's folder.
struct PluginSettings
{
    int pluginWidth = -1;
    juce::String irSavePath;
    juce::String spectrumSavePath;
    // The folder audio files were last analysed from (added later: an older
    // settings file lacks it, and the dialog starts in Documents).
    juce::String audioFilePath;

    static PluginSettings settings;

    // Writes the record to the settings file, whole or not at all: false when
    // it was not written (a folder in its place, a full disk), and the
    // earlier file is left as it was.
    static bool Save();

    // Reads the settings file into the record, or writes it when there is
    // none. A file that is not a JSON object is left alone and read nothing.
    static void Load();

    static juce::String toJson (const PluginSettings& record);
    static void applyJson (const juce::String& text, PluginSettings& record);
};
