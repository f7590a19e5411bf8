#include "HostedPlugin.h"

namespace
{
juce::AudioPluginFormatManager& formats()
{
    static juce::AudioPluginFormatManager manager;

    if (manager.getNumFormats() == 0)
        manager.addDefaultFormats();

    return manager;
}

juce::AudioPluginFormat* findFormat (const char* name)
{
    for (int i = 0; i < formats().getNumFormats(); ++i)
        if (formats().getFormat (i)->getName() == name)
            return formats().getFormat (i);

    return nullptr;
}
} // namespace

juce::OwnedArray<juce::PluginDescription> scanBundle (const HostedFormat& format)
{
    juce::OwnedArray<juce::PluginDescription> found;

    // Scanning the bundle's folder is what a host's plug-in scan does; LV2
    // then names plug-ins by URI, VST3 by bundle path.
    if (auto* pluginFormat = findFormat (format.name))
    {
        const juce::FileSearchPath folder (juce::File (format.bundle).getParentDirectory().getFullPathName());

        for (const auto& identifier : pluginFormat->searchPathsForPlugins (folder, false, false))
            pluginFormat->findAllTypesForFile (found, identifier);
    }

    return found;
}

std::unique_ptr<juce::AudioPluginInstance> instantiate (const HostedFormat& format, double sampleRate, int blockSize)
{
    auto found = scanBundle (format);

    if (found.isEmpty())
        return nullptr;

    juce::String error;
    return formats().createPluginInstance (*found[0], sampleRate, blockSize, error);
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (100) == name)
            return parameter;

    return nullptr;
}
