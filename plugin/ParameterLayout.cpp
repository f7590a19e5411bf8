#include "plugin/ParameterLayout.h"

#include "plugin/ParameterTables.h"
#include "plugin/ParameterText.h"

juce::NormalisableRange<float> parameterRange()
{
    return { 0.0f, 1.0f, 0.0001f };
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (juce::AudioProcessorParameter::Listener* listener)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (int index = 0; index < Quillmatch::numParameters; ++index)
    {
        auto attributes = juce::AudioParameterFloatAttributes().withStringFromValueFunction (
            [index] (float value, int maximumLength)
            { return parameterText (index, value, maximumLength); });

        auto parameter = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { ParameterIds[index], 1 },
                                                                      ParameterLabel[index],
                                                                      parameterRange(),
                                                                      ParameterDefaults[index],
                                                                      attributes);
        parameter->addListener (listener);
        layout.add (std::move (parameter));
    }

    return layout;
}
