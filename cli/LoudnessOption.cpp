#include "cli/LoudnessOption.h"

#include "files/DecimalText.h"

std::optional<LoudnessGoal> loudnessGoalNamed (const juce::String& value)
{
    const auto text = value.trim();

    if (text.equalsIgnoreCase ("match"))
        return LoudnessGoal { true, 0.0 };

    auto number = text;

    if (number.endsWithIgnoreCase ("lufs"))
        number = number.dropLastCharacters (4).trim();

    const auto parsed = parsePlainNumber (number);

    if (! parsed.has_value())
        return std::nullopt;

    const auto lufs = *parsed;

    if (lufs < quietestLoudness || lufs > loudestLoudness)
        return std::nullopt;

    return LoudnessGoal { false, lufs };
}
