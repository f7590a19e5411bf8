#pragma once

#include "editor/FineAdjustment.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The large knob: a value arc over a fainter remaining arc, with a ring and
// a pointer inside.
class RotaryKnobOstrel : public juce::Slider
{
public:
    RotaryKnobOstrel();
    ~RotaryKnobOstrel() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    bool isHovered = false;
    double thickness = 4.0;

private:
    FineAdjustment fineAdjustment;
};
