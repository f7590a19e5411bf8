#pragma once

#include <juce_core/juce_core.h>

// What a parameter accepts, from the texts it can show: "1024, 2048, 4096 or
// 8192", "Disabled, 20Hz ... 1000Hz".
juce::String acceptedTexts (int parameterIndex);

// Every text a parameter shows, lowest value first, each once.
juce::StringArray parameterTexts (int parameterIndex);
