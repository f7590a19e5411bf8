#pragma once

#include "engine/ParameterTables.h"
#include "plugin/PluginProcessor.h"

#include <memory>

// A processor whose engine worker is stopped, so the test drives the engine's
// turns itself and every observation is deterministic. It opens the window
// it is given, if any.
inline std::unique_ptr<MarlowickAudioProcessor> makeQuietProcessor (MarlowickAudioProcessor::EditorFactory editorFactory = nullptr)
{
    auto processor = std::make_unique<MarlowickAudioProcessor> (editorFactory);
    processor->spectrumController.stopWorkerThread();
    return processor;
}

inline juce::RangedAudioParameter& parameter (MarlowickAudioProcessor& processor, int index)
{
    return *processor.valueTreeState.getParameter (Quillmatch::ParameterIds[index]);
}

inline juce::MemoryBlock saveState (MarlowickAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

inline void restore (MarlowickAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

inline void setParameter (MarlowickAudioProcessor& processor, int index, float value)
{
    parameter (processor, index).setValueNotifyingHost (value);
}
