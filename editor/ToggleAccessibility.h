#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// What a screen reader is told of a toggle that stands for a parameter: its
// title, whether it is on, and as its value the parameter's text
// ("Normalized", "Enabled") rather than a bare "On"; without valueText,
// "On" or "Off". Pressing or toggling it clicks the button, as a pointer
// would.
std::unique_ptr<juce::AccessibilityHandler> createToggleAccessibility (juce::Button& button, std::function<juce::String()> valueText);

// The same for a button that stands for a parameter of more than two
// choices (a menu of them opens when it is pressed): its title, and as its
// value the parameter's text.
std::unique_ptr<juce::AccessibilityHandler> createChoiceAccessibility (juce::Button& button, std::function<juce::String()> valueText);
