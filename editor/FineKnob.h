#pragma once

#include "editor/FineAdjustment.h"

#include <juce_gui_basics/juce_gui_basics.h>

// What the knobs share: a rotary slider over 0..1 dragged vertically, with no
// text box, drawn brighter while the mouse is over it, and moved at a tenth
// of the speed while Shift is held.
class FineKnob : public juce::Slider
{
public:
    FineKnob();
    ~FineKnob() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    bool isHovered = false;

private:
    FineAdjustment fineAdjustment;
};
