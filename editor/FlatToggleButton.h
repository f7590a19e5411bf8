#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A flat rounded two-state button with its own caption and fill for each
// state.
class FlatToggleButton : public juce::ToggleButton
{
public:
    FlatToggleButton();
    ~FlatToggleButton() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // The text a screen reader announces as the value, when the toggle stands
    // for a parameter; without it, "On" or "Off".
    std::function<juce::String()> accessibleValue;

    bool isHovered = false;
    juce::String offText { "Off" };
    juce::String onText { "On" };
    int cornerRadius = 19;
    int fontHeight = 26;

private:
    // Whether the gesture under way began with a primary press.
    bool primaryGesture = false;
};
