#include "cli/LoudnessOption.h"

std::optional<LoudnessGoal> loudnessGoalNamed (const juce::String& value)
{
    const auto text = value.trim();

    if (text.equalsIgnoreCase ("match"))
        return LoudnessGoal { true, 0.0 };

    auto number = text;

    if (number.endsWithIgnoreCase ("lufs"))
        number = number.dropLastCharacters (4).trim();

    if (number.isEmpty() || ! number.containsOnly ("0123456789.+-") || ! number.containsAnyOf ("0123456789"))
        return std::nullopt;

    const auto lufs = number.getDoubleValue();

    if (lufs < quietestLoudness || lufs > loudestLoudness)
        return std::nullopt;

    return LoudnessGoal { false, lufs };
}
