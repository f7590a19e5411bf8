#pragma once

#include "cli/ExitCode.h"

#include <memory>
#include <variant>
#include <vector>

// Every file a run writes goes first to a hidden temporary file beside its
// destination; only when all of them are complete are they renamed into
// place. A run that fails leaves no file behind, whole or partial.
class StagedOutputs
{
public:
    // The temporary file to write a destination's contents to, created at
    // once so an unwritable destination is found before any work is done.
    std::variant<juce::File, Failure> stage (const juce::File& destination, const juce::String& role);

    // Renames every staged file over its destination.
    std::optional<Failure> commit();

private:
    std::vector<std::unique_ptr<juce::TemporaryFile>> staged;
};
