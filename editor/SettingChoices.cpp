/*
 * Lists the choices the menus offer for three kinds of setting, pairing each text with a parameter
 * value. Apart from the fixed ends, the values come from the engine's own conversions, so a change
 * of a parameter's scale carries over.
 */
#include "editor/SettingChoices.h"

#include "engine/ChannelPlan.h"
#include "engine/ParameterRules.h"
#include "engine/ParameterTextParsing.h"

std::vector<SettingChoice> followChoices()
{
    std::vector<SettingChoice> choices { { "Disabled", 0.0f } };

    // The label drops any fraction, so a step of 2.5 would read "2 s".
    for (const auto seconds : { 2.0f, 5.0f, 10.0f, 20.0f, 60.0f })
        choices.push_back ({ juce::String (static_cast<int> (seconds)) + " s", Quillmatch::followNormalisedFromSeconds (seconds) });

    return choices;
}

std::vector<SettingChoice> matchModeChoices()
{
    std::vector<SettingChoice> choices;

    for (const auto& plan : Quillmatch::channelPlans)
        choices.push_back ({ plan.label, Quillmatch::normalisedFromMatchMode (plan.mode) });

    return choices;
}

// Each step at the value the parameter shows it at (24 dB lies just below
// the top, which is no limit).
std::vector<SettingChoice> limitChoices (int parameterIndex)
{
    std::vector<SettingChoice> choices { { "No Limit", 1.0f } };

    // A step whose text the engine cannot parse yields no value and is left out.
    for (const auto db : { 24, 18, 12, 9, 6, 4, 3, 2, 1 })
        if (const auto value = Quillmatch::parameterValueFromText (parameterIndex, juce::String (db) + "dB"))
            choices.push_back ({ juce::String (db) + " dB", *value });

    return choices;
}
