#pragma once

#include "engine/MatchMode.h"

#include <juce_core/juce_core.h>

#include <optional>

// The word --match-mode takes for a mode.
const char* matchModeName (Quillmatch::MatchMode mode) noexcept;

// Every word --match-mode takes, in the modes' order.
juce::StringArray matchModeWords();

// The mode a word names, in any case; none for any other word.
std::optional<Quillmatch::MatchMode> matchModeNamed (const juce::String& word);
