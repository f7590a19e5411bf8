#pragma once

#include <juce_core/juce_core.h>

// The plug-in's folders under the user's application-data folder.
struct PluginPaths
{
    static juce::String getManufacturerDir();
    static juce::String getPluginResourceDir();
    static juce::String getPresetsDir();
    static juce::String getSettingsFile();

    // Creates the manufacturer, plug-in and presets folders that are missing.
    // Failures are ignored: the plug-in works without them.
    static void EnsureDirs();
};
