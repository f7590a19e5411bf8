#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A toggle that draws nothing of its own: while off it veils the stereo
// symbol of the background artwork beneath it.
class StereoButton : public juce::ToggleButton
{
public:
    StereoButton();
    ~StereoButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // The text a screen reader announces as the value, when the toggle stands
    // for a parameter; without it, "On" or "Off".
    std::function<juce::String()> accessibleValue;
};
