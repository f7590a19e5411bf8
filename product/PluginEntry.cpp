#include "editor/PluginEditor.h"
#include "plugin/PluginProcessor.h"

// What every format wrapper calls to make an instance: the processor, with
// this plug-in's window as its editor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new MarlowickAudioProcessor (MarlowickAudioProcessorEditor::createFor);
}
