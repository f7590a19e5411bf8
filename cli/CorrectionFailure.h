#pragma once

#include "engine/MatchingCore.h"

#include <juce_core/juce_core.h>

// Why no impulse response could be made from the engine's sides, in the
// user's words: a side whose spectrum is not finite, or the first frequency
// where the source is silent and the target is not, which no boost can match.
juce::String correctionFailure (Quillmatch::MatchingCore& engine, int correctionIndex = 0);
