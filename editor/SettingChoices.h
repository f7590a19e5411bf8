#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// A choice a menu of the window offers for a parameter: its text and the
// parameter's value for it.
struct SettingChoice
{
    juce::String text;
    float value;
};

// Follow's time constants (Disabled, then 2 to 60 s), Match Mode's plans,
// and Max Boost's or Max Cut's steps (No Limit, then 24 dB down to 1 dB),
// as the capture menus and the settings panel offer them.
std::vector<SettingChoice> followChoices();
std::vector<SettingChoice> matchModeChoices();
std::vector<SettingChoice> limitChoices (int parameterIndex);
