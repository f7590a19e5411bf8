#include "cli/OutputLevel.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace
{
juce::String signedDecibels (double db)
{
    return (db >= 0.0 ? "+" : "") + juce::String (db, 1) + " dB";
}
} // namespace

OutputLevel outputLevel (const OutputLevelGoal& goal, const OutputMeasure& measured)
{
    OutputLevel level;
    auto held = false;
    const auto loudnessKnown = goal.lufs.has_value() && measured.lufs.has_value();

    if (goal.lufs.has_value() && ! measured.lufs.has_value())
        level.warnings.add ("the matched audio is too quiet to measure its loudness (below -70 LUFS); --loudness leaves its level");

    if (loudnessKnown)
        level.gain = static_cast<float> (std::pow (10.0, (*goal.lufs - *measured.lufs) / 20.0));

    if (goal.ceilingDbfs.has_value())
    {
        const auto peak = goal.truePeak ? static_cast<float> (measured.truePeak) : measured.samplePeak;
        const auto ceiling = juce::Decibels::decibelsToGain (*goal.ceilingDbfs);
        const auto unit = goal.truePeak ? " dBTP" : " dBFS";
        const juce::String peakName = goal.truePeak ? "the true peak" : "the peak";

        if (peak > 0.0f && peak * level.gain > ceiling)
        {
            held = true;

            if (loudnessKnown)
                level.warnings.add ("--ceiling holds the matched audio " + juce::String (juce::Decibels::gainToDecibels (peak * level.gain / ceiling), 1) + " dB under "
                                    + goal.lufsName + ", so that " + peakName + " stays under " + juce::String (*goal.ceilingDbfs, 1) + unit);
            else
                level.notes.add ("Level: lowered by " + juce::String (juce::Decibels::gainToDecibels (peak / ceiling), 1) + " dB so " + peakName + " stays under "
                                 + juce::String (*goal.ceilingDbfs, 1) + unit);

            level.gain = ceiling / peak;
        }
    }

    if (loudnessKnown)
    {
        const auto gainDb = 20.0 * std::log10 (static_cast<double> (level.gain));
        level.notes.add ("Loudness: " + signedDecibels (gainDb) + " to " + juce::String (*measured.lufs + gainDb, 1) + " LUFS" + (held ? ", held by --ceiling" : "")
                         + " (asked: " + goal.lufsName + ")");
    }

    return level;
}
