#pragma once

#include "editor/FineKnob.h"

// The small gain knob: a ring with a pointer pointing inwards from its edge.
class RotaryKnobSmall : public FineKnob
{
public:
    RotaryKnobSmall();
    ~RotaryKnobSmall() override;

    void paint (juce::Graphics& g) override;

    double thickness = 3.0;
};
