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

// Where a batch writes a source's matched audio: in folder, under the
// source's name, with its extension when it is one the matcher writes and
// .wav otherwise (an MP3 source gives a WAV).
juce::File batchOutputFor (const juce::File& folder, const juce::File& source);
