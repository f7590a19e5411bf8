#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The drawing both flat buttons share: a rounded fill and an upper-case
// caption in Open Sans Regular, both a little brighter while hovered.
namespace FlatButtonLook
{
void paint (juce::Graphics& g, juce::Button& button, int fillColourId, const juce::String& caption,
            bool hovered, int cornerRadius, int fontHeight);
} // namespace FlatButtonLook
