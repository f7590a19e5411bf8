#pragma once

#include "engine/MatchingCore.h"

#include <juce_core/juce_core.h>

#include <optional>

// Bounds the core's correction curves to +maxBoostDb and -maxCutDb (either
// may be absent) from the next time they are built, impulse responses
// included.
// Without limits nothing changes.
void setCorrectionLimits (Quillmatch::MatchingCore& engine, std::optional<float> maxBoostDb, std::optional<float> maxCutDb);

// A warning when the curve boosts or cuts by more than 24 dB anywhere from
// 20 Hz to 20 kHz, naming the largest and the option that tames it; empty
// otherwise.
juce::String extremeCorrectionWarning (Quillmatch::MatchingCore& engine, int correctionIndex = 0);
