#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A flat rounded push button with an upper-case caption.
class FlatButton : public juce::Button
{
public:
    FlatButton();
    ~FlatButton() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    bool isHovered = false;
    int cornerRadius = 19;
    int fontHeight = 26;

private:
    // Whether the gesture under way began with a primary press.
    bool primaryGesture = false;
};
