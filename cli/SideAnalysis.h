#pragma once

#include "cli/OfflineCapture.h"

#include <optional>
#include <vector>

// Analyses the sides that come as audio (no targets, or no source, is
// fine): one target and a source at once; several targets one after the
// other into the one target spectrum, so each weighs as much as its length.
// A file with no window above the level gate (in either signal the
// corrections hear) fails, saying whether it was too short or too quiet; each analysed
// file adds a line to notes.
std::optional<Failure> analyseSides (const MatchCorrections& corrections, const std::vector<AudioInput*>& targets, AudioInput* source, Progress& progress,
                                     juce::StringArray& notes);
