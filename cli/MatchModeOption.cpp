#include "cli/MatchModeOption.h"

#include "engine/ChannelPlan.h"

const char* matchModeName (Quillmatch::MatchMode mode) noexcept
{
    return Quillmatch::channelPlan (mode).word;
}

std::optional<Quillmatch::MatchMode> matchModeNamed (const juce::String& word)
{
    for (const auto& plan : Quillmatch::channelPlans)
        if (word.trim().equalsIgnoreCase (plan.word))
            return plan.mode;

    return std::nullopt;
}

juce::StringArray matchModeWords()
{
    juce::StringArray words;

    for (const auto& plan : Quillmatch::channelPlans)
        words.add (plan.word);

    return words;
}
