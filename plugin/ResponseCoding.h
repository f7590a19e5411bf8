#pragma once

#include "engine/FrequencyResponse.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// Base64 of the magnitudes' raw float bytes (machine order), as stored in the
// plug-in state.
juce::String encodeMagnitudes (const std::vector<float>& magnitudes);

// Decodes Base64 straight into the response's bins: decoding stops at the
// first character outside the alphabet, bytes past the bins are dropped and
// bytes not written keep their values.
void decodeMagnitudes (const juce::String& base64, Quillmatch::FrequencyResponse& response);

// Decodes Base64 holding a whole grid (16384 bins, or a finer one); nothing
// when it does not decode to exactly such a grid.
std::optional<std::vector<float>> decodeGrid (const juce::String& base64);
