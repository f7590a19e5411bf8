#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A toggle that draws nothing of its own: while off it veils the stereo
// symbol of the background artwork beneath it.
class StereoButton : public juce::ToggleButton
{
public:
    StereoButton();
    ~StereoButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
