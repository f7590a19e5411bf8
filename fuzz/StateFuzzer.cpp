#include "plugin/PluginProcessor.h"

#include <cstddef>
#include <cstdint>

// A project's state blob as a host hands it to the plug-in.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const juce::ScopedJuceInitialiser_GUI juce;
    static auto processor = []
    {
        auto p = std::make_unique<MarlowickAudioProcessor>();
        p->spectrumController.stopWorkerThread();
        return p;
    }();

    processor->setStateInformation (data, static_cast<int> (size));

    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    return 0;
}
