#include "cli/MatchModeOption.h"

namespace
{
constexpr std::array modes { Quillmatch::MatchMode::stereo, Quillmatch::MatchMode::midSide, Quillmatch::MatchMode::leftRight };
} // namespace

const char* matchModeName (Quillmatch::MatchMode mode) noexcept
{
    for (size_t index = 0; index < modes.size(); ++index)
        if (modes[index] == mode)
            return matchModeNames[index];

    return matchModeNames[0];
}

std::optional<Quillmatch::MatchMode> matchModeNamed (const juce::String& word)
{
    for (size_t index = 0; index < modes.size(); ++index)
        if (word.trim().equalsIgnoreCase (matchModeNames[index]))
            return modes[index];

    return std::nullopt;
}
