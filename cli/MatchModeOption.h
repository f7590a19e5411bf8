#pragma once

#include "engine/MatchMode.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

// The words --match-mode takes, in the modes' order.
inline constexpr std::array<const char*, 3> matchModeNames { "stereo", "mid-side", "left-right" };

const char* matchModeName (Quillmatch::MatchMode mode) noexcept;

// The mode a word names, in any case; none for any other word.
std::optional<Quillmatch::MatchMode> matchModeNamed (const juce::String& word);
