#include "plugin/PluginProcessor.h"

#include <cstddef>
#include <cstdint>

// A project's state blob as a host hands it to the plug-in.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Both live until the process exits: tearing JUCE down from a static
    // destructor would run after JUCE's own statics are gone.
    static const auto* gui = new juce::ScopedJuceInitialiser_GUI();
    static auto* processor = []
    {
        auto* p = new MarlowickAudioProcessor();
        p->spectrumController.stopWorkerThread();
        return p;
    }();
    juce::ignoreUnused (gui);

    processor->setStateInformation (data, static_cast<int> (size));

    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    return 0;
}
