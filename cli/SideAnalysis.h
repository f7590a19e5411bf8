#pragma once

#include "cli/OfflineCapture.h"

#include <optional>

// Analyses the sides that come as audio (either may be null), both at once
// when there are two. A side with no window above the level gate fails,
// saying whether its file was too short or too quiet; each analysed side
// adds a line to notes.
std::optional<Failure> analyseSides (Quillmatch::SpectrumController& engine, AudioInput* target, AudioInput* source, Progress& progress, juce::StringArray& notes);
