#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <memory>
#include <ostream>

// The built plug-in bundles, scanned and instantiated through JUCE's hosting
// as a DAW would, and chosen by their identity, so that no other plug-in
// installed on the machine (nor an installed copy of this one) stands in for
// the build.
struct HostedFormat
{
    const char* name;
    const char* bundle;

    // What a host knows the plug-in by: the LV2 URI, the VST3 bundle.
    const char* identifier;

    // The shared object inside the bundle that must be the one loaded.
    const char* binary;
};

inline void PrintTo (const HostedFormat& format, std::ostream* stream)
{
    *stream << format.name;
}

inline const HostedFormat hostedFormats[] = {
    { "VST3", QUILLMATCH_VST3_BUNDLE, QUILLMATCH_VST3_BUNDLE, QUILLMATCH_VST3_BUNDLE "/Contents/" QUILLMATCH_VST3_ARCHITECTURE "-linux/Quillmatch.so" },
    { "LV2", QUILLMATCH_LV2_BUNDLE, QUILLMATCH_LV2_URI, QUILLMATCH_LV2_BUNDLE "/libQuillmatch.so" },
};

// What a host's scan of the build folder lists (for LV2, every plug-in the
// host knows, the machine's included), and the build's plug-in among it.
juce::StringArray scanIdentifiers (const HostedFormat& format);
juce::OwnedArray<juce::PluginDescription> scanBundle (const HostedFormat& format);

// The plug-in from the build folder, or nullptr with a test failure saying
// why (not found, or another copy of the binary loaded in its place).
std::unique_ptr<juce::AudioPluginInstance> instantiate (const HostedFormat& format, double sampleRate, int blockSize);

// As many channels as a host's buffer needs for every input and output bus.
inline int bufferChannels (const juce::AudioProcessor& plugin)
{
    return std::max ({ 2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels() });
}

// Where the loaded binary's code lies in this process ([from, to), both null
// when it is not loaded).
struct CodeRange
{
    const void* from = nullptr;
    const void* to = nullptr;
};

CodeRange codeOf (const char* binary);

// The plug-in's own parameters, found by name (hosts may add their own, such
// as a bypass switch).
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name);
