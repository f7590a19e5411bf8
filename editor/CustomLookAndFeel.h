#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's look: the shared colours, Open Sans SemiBold as the default
// typeface, and flatter standard button backgrounds.
class CustomLookAndFeel : public juce::LookAndFeel_V4
{
public:
    CustomLookAndFeel();
    ~CustomLookAndFeel() override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
