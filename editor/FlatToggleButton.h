#pragma once

#include "editor/HoverButton.h"

// A flat rounded two-state button with its own caption and fill for each
// state.
class FlatToggleButton : public HoverButton<juce::ToggleButton>
{
public:
    FlatToggleButton();
    ~FlatToggleButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // The text a screen reader announces as the value, when the toggle stands
    // for a parameter; without it, "On" or "Off".
    std::function<juce::String()> accessibleValue;

    juce::String offText { "Off" };
    juce::String onText { "On" };
    int cornerRadius = 19;
    int fontHeight = 26;
};
