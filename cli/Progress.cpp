/*
 * Keeps the frame count and the phase under one mutex, and redraws the bar when the whole
 * percentage or the phase changes. The public methods take the lock; draw() expects its caller to
 * hold it.
 */
#include "cli/Progress.h"

namespace
{
constexpr int barWidth = 30;
constexpr int lineWidth = 72;
} // namespace

// A total of zero leaves the bar inactive, which also keeps draw() from dividing by zero.
Progress::Progress (std::ostream& stream, bool enabled, juce::int64 totalFrames)
    : out (stream), active (enabled && totalFrames > 0), total (totalFrames)
{
}

void Progress::setPhase (const juce::String& phaseName)
{
    const std::scoped_lock guard (lock);

    if (phaseFixed)
        return;

    phase = phaseName;
    // No percentage equals -1, so the new phase is drawn even when the percentage has not moved.
    shownPercent = -1;
    draw();
}

void Progress::fixPhase (const juce::String& phaseName)
{
    setPhase (phaseName);
    // Taken only after setPhase has returned, since that locks the same non-recursive mutex.
    const std::scoped_lock guard (lock);
    phaseFixed = true;
}

void Progress::advance (juce::int64 frames)
{
    const std::scoped_lock guard (lock);
    done = std::min (total, done + frames);
    draw();
}

void Progress::draw()
{
    if (! active)
        return;

    const auto percent = static_cast<int> (100 * done / total);

    if (percent == shownPercent)
        return;

    shownPercent = percent;
    // At 2 of 3 frames percent is 66 and filled is 30 * 66 / 100 = 19, leaving 11 dashes.
    const auto filled = barWidth * percent / 100;
    out << "\r[" << juce::String::repeatedString ("#", filled) << juce::String::repeatedString ("-", barWidth - filled) << "] "
        << juce::String (percent).paddedLeft (' ', 3) << "%  " << phase.paddedRight (' ', lineWidth - barWidth - 10) << std::flush;
}

void Progress::finish()
{
    const std::scoped_lock guard (lock);
    if (active)
        out << "\r" << juce::String::repeatedString (" ", lineWidth) << "\r" << std::flush;
}
