#pragma once

#include "editor/PrimaryPress.h"

#include <juce_gui_basics/juce_gui_basics.h>

// What the flat buttons share of the mouse: whether it is over the button,
// and a gesture that reaches the button only when it began with a primary
// press, so a pop-up click opens the editor's menu without pressing it.
template <typename ButtonBase>
class HoverButton : public ButtonBase
{
public:
    using ButtonBase::ButtonBase;

    void mouseEnter (const juce::MouseEvent& event) override
    {
        isHovered = true;
        ButtonBase::mouseEnter (event);
    }

    void mouseExit (const juce::MouseEvent& event) override
    {
        isHovered = false;
        ButtonBase::mouseExit (event);
    }

    void mouseDown (const juce::MouseEvent& event) override
    {
        primaryGesture = isPrimaryPress (event);

        if (primaryGesture)
            ButtonBase::mouseDown (event);
    }

    void mouseDrag (const juce::MouseEvent& event) override
    {
        if (primaryGesture)
            ButtonBase::mouseDrag (event);
    }

    void mouseUp (const juce::MouseEvent& event) override
    {
        if (primaryGesture)
            ButtonBase::mouseUp (event);

        primaryGesture = false;
    }

    bool isHovered = false;

private:
    // Whether the gesture under way began with a primary press.
    bool primaryGesture = false;
};
