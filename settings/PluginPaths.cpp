/*
 * Builds each path from the one above it, starting at the user's application-data folder, so
 * renaming an upper folder moves everything below it.
 */
#include "settings/PluginPaths.h"

juce::String PluginPaths::getManufacturerDir()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName() + "/" + "Ostrel Audio";
}

juce::String PluginPaths::getPluginResourceDir()
{
    return getManufacturerDir() + "/" + "Quillmatch";
}

juce::String PluginPaths::getPresetsDir()
{
    return getPluginResourceDir() + "/" + "Presets";
}

juce::String PluginPaths::getSettingsFile()
{
    return getPluginResourceDir() + "/" + "Settings.json";
}

void PluginPaths::EnsureDirs()
{
    // Parents come before children. Anything already at a path, even a plain file, is left alone.
    for (const auto& path : { getManufacturerDir(), getPluginResourceDir(), getPresetsDir() })
    {
        const juce::File folder (path);

        if (! folder.exists())
            folder.createDirectory();
    }
}
