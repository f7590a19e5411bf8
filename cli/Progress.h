#pragma once

#include <juce_core/juce_core.h>

#include <mutex>
#include <ostream>

// A one-line progress bar redrawn in place, for runs long enough to wait on.
// It only draws on a terminal: piped or redirected output stays clean.
// Several threads may advance it at once.
class Progress
{
public:
    Progress (std::ostream& stream, bool enabled, juce::int64 totalFrames);

    void setPhase (const juce::String& phaseName);

    // Sets the phase for good: later setPhase calls leave it (a batch's one
    // bar over runs that each name their own phases).
    void fixPhase (const juce::String& phaseName);
    void advance (juce::int64 frames);

    // Clears the bar so the next line starts clean.
    void finish();

private:
    void draw();

    std::mutex lock;
    std::ostream& out;
    bool active;
    juce::int64 total;
    juce::int64 done = 0;
    int shownPercent = -1;
    juce::String phase;
    bool phaseFixed = false;
};
