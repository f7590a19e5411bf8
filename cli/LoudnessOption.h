#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// What --loudness asks of the matched audio's integrated loudness: the
// target's ("match"), or a level in LUFS.
struct LoudnessGoal
{
    bool matchTarget = false;
    double lufs = 0.0;
};

// The loudest and quietest levels --loudness takes, in LUFS.
inline constexpr double quietestLoudness = -70.0;
inline constexpr double loudestLoudness = 0.0;

// "match", or a number of LUFS from -70 to 0 with or without "LUFS" after
// it, in any case; none for anything else.
std::optional<LoudnessGoal> loudnessGoalNamed (const juce::String& value);
