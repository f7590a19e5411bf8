#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <ostream>

// The built plug-in bundles, scanned and instantiated through JUCE's hosting
// as a DAW would.
struct HostedFormat
{
    const char* name;
    const char* bundle;
};

inline void PrintTo (const HostedFormat& format, std::ostream* stream)
{
    *stream << format.name;
}

inline const HostedFormat hostedFormats[] = {
    { "VST3", QUILLMATCH_VST3_BUNDLE },
    { "LV2", QUILLMATCH_LV2_BUNDLE },
};

juce::OwnedArray<juce::PluginDescription> scanBundle (const HostedFormat& format);
std::unique_ptr<juce::AudioPluginInstance> instantiate (const HostedFormat& format, double sampleRate, int blockSize);

// The plug-in's own parameters, found by name (hosts may add their own, such
// as a bypass switch).
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name);
