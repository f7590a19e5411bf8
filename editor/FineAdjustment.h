#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Shift for fine adjustment: while it is held a knob's drag and wheel move
// the value at a tenth of their usual speed. A drag without Shift stays the
// slider's own; once Shift is seen, the rest of that drag is followed here,
// re-anchored whenever Shift changes so the value never jumps.
class FineAdjustment
{
public:
    static constexpr double slowdown = 10.0;

    // A new drag begins.
    void press (const juce::MouseEvent& event) noexcept
    {
        following = false;
        lastY = event.position.y;
    }

    // Moves the slider for this drag event and returns true, or returns false
    // to leave the event to the slider.
    bool drag (juce::Slider& slider, const juce::MouseEvent& event);

    // The wheel movement to hand the slider: a tenth of it while Shift is held.
    static juce::MouseWheelDetails wheel (const juce::MouseEvent& event, juce::MouseWheelDetails details) noexcept;

private:
    bool following = false;
    bool fine = false;
    float anchorY = 0.0f;
    float lastY = 0.0f;
    double anchorProportion = 0.0;
};
