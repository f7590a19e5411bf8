#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The triangular resize grip in the window's bottom-right corner; the editor
// handles its drags.
class CornerHandleOstrel : public juce::Component
{
public:
    CornerHandleOstrel();
    ~CornerHandleOstrel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Colour colour { 0x40ffffff };
};
