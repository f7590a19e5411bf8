#pragma once

#include "engine/FrequencyResponse.h"

#include <juce_core/juce_core.h>

// Base64 of the response's raw float bytes (machine order), as stored in the
// plug-in state.
juce::String encodeMagnitudes (const Quillmatch::FrequencyResponse& response);

// Decodes Base64 straight into the response's array: decoding stops at the
// first character outside the alphabet, bytes past the array are dropped and
// bytes not written keep their values.
void decodeMagnitudes (const juce::String& base64, Quillmatch::FrequencyResponse& response);
