#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A primary press: the left button, and not a pop-up click (the right button,
// or Ctrl with the left button on macOS). Clicks, toggles, resizing and the
// title link act only on gestures that begin with one; the editor opens its
// menus on pop-up clicks, and the other buttons do nothing. The press decides
// for the whole gesture, whatever the release carries.
inline bool isPrimaryPress (const juce::MouseEvent& event)
{
    return event.mods.isLeftButtonDown() && ! event.mods.isPopupMenu();
}
