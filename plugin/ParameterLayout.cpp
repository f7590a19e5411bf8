/*
 * Builds one float parameter per index of the parameter table, with its text conversions and
 * listener attached, and moves each into the returned layout.
 */
#include "plugin/ParameterLayout.h"

#include "engine/ParameterTable.h"
#include "engine/ParameterText.h"
#include "engine/ParameterTextParsing.h"

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (juce::AudioProcessorParameter::Listener* listener)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // The order matters: the processor's parameterValueChanged passes the index it is given to
    // applyParameter, so a parameter's position must equal its table index.
    for (int index = 0; index < Quillmatch::numParameters; ++index)
    {
        const auto& spec = Quillmatch::parameterSpec (index);

        // A host's text entry reads what the matcher's options read; a text
        // no value shows falls back to the framework's reading of a number.
        auto attributes = juce::AudioParameterFloatAttributes()
                              .withStringFromValueFunction ([index] (float value, int maximumLength)
                                                            { return Quillmatch::parameterText (index, value, maximumLength); })
                              .withValueFromStringFunction ([index] (const juce::String& text)
                                                            { return Quillmatch::parameterValueFromText (index, text).value_or (text.getFloatValue()); });

        auto parameter = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { spec.id, 1 }, spec.name, Quillmatch::parameterRange(),
                                                                      spec.defaultValue, attributes);
        // Attached before the move below, which leaves parameter empty. The listener is held as a
        // plain pointer, so it must stay valid while the parameter can notify it.
        parameter->addListener (listener);
        layout.add (std::move (parameter));
    }

    return layout;
}
