#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The file type of the matched audio, from --out's extension.
enum class OutputContainer
{
    wav,
    flac,
    aiff
};

// By extension, in any letter case: .wav, .flac, .aiff or .aif; nothing
// for any other.
std::optional<OutputContainer> containerForFile (const juce::File& file);
