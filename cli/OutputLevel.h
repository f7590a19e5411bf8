#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// What the matched audio's level is brought to by one gain for the whole
// file: an integrated loudness, and a ceiling its peak (the samples', or the
// true peak) stays under; either may be absent.
struct OutputLevelGoal
{
    std::optional<double> lufs;

    // How messages name the loudness asked: "-14.0 LUFS", "the target's,
    // -12.9 LUFS".
    juce::String lufsName;
    std::optional<float> ceilingDbfs;
    bool truePeak = false;
};

// The matched audio as rendered at unity gain.
struct OutputMeasure
{
    float samplePeak = 0.0f;
    double truePeak = 0.0;
    std::optional<double> lufs;
};

struct OutputLevel
{
    float gain = 1.0f;
    juce::StringArray notes;
    juce::StringArray warnings;
};

// The gain that brings the audio to the loudness asked, lowered where the
// ceiling needs it: the ceiling always holds, and the notes and warnings say
// what the level became and why.
OutputLevel outputLevel (const OutputLevelGoal& goal, const OutputMeasure& measured);
