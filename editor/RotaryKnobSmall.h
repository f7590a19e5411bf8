#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The small gain knob: a ring with a pointer pointing inwards from its edge.
class RotaryKnobSmall : public juce::Slider
{
public:
    RotaryKnobSmall();
    ~RotaryKnobSmall() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    bool isHovered = false;
    double thickness = 3.0;
};
