#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The twelve parameters in index order, each already reporting to listener.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (juce::AudioProcessorParameter::Listener* listener);
