#pragma once

#include "editor/HoverButton.h"

// A flat rounded push button with an upper-case caption.
class FlatButton : public HoverButton<juce::Button>
{
public:
    FlatButton();
    ~FlatButton() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    int cornerRadius = 19;
    int fontHeight = 26;
};
