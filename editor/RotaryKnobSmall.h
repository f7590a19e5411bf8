#pragma once

#include "editor/FineAdjustment.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The small gain knob: a ring with a pointer pointing inwards from its edge.
class RotaryKnobSmall : public juce::Slider
{
public:
    RotaryKnobSmall();
    ~RotaryKnobSmall() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

    bool isHovered = false;
    double thickness = 3.0;

private:
    FineAdjustment fineAdjustment;
};
