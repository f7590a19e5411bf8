#pragma once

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
    void paint (juce::Graphics& g) override;
    void resized() override;

    bool isHovered = false;
    double thickness = 4.0;
};
