#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Every parameter's range: 0 to 1 in steps of 0.0001, so the stored value is
// the normalised value snapped to that grid.
juce::NormalisableRange<float> parameterRange();

// The twelve parameters in index order, each already reporting to listener.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (juce::AudioProcessorParameter::Listener* listener);
