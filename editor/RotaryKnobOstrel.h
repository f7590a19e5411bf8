#pragma once

#include "editor/FineKnob.h"

// The large knob: a value arc over a fainter remaining arc, with a ring and
// a pointer inside.
class RotaryKnobOstrel : public FineKnob
{
public:
    RotaryKnobOstrel();
    ~RotaryKnobOstrel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    double thickness = 4.0;
};
