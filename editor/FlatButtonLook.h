#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The drawing both flat buttons share: a rounded fill and an upper-case
// caption in Open Sans Regular, both a little brighter while hovered.
namespace FlatButtonLook
{
void paint (juce::Graphics& g, juce::Button& button, int fillColourId, const juce::String& caption,
            bool hovered, int cornerRadius, int fontHeight);

// A release of the right button never clicks a flat button: the editor opens
// menus on right clicks.
inline bool isRightButtonRelease (const juce::MouseEvent& event)
{
    return event.mods.isRightButtonDown();
}
} // namespace FlatButtonLook
