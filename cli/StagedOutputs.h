#pragma once

#include "cli/ExitCode.h"
#include "files/AtomicFile.h"

#include <memory>
#include <optional>
#include <variant>
#include <vector>

// Every file a run writes goes first to a hidden temporary file beside its
// destination; only when all of them are complete and on the disk are they
// renamed into place, one after the other. A run that fails or is
// interrupted before then leaves no file behind, whole or partial, and every
// earlier file as it was.
class StagedOutputs
{
public:
    StagedOutputs() = default;
    ~StagedOutputs();

    StagedOutputs (const StagedOutputs&) = delete;
    StagedOutputs& operator= (const StagedOutputs&) = delete;

    // The file to write a destination's contents to, created at once so an
    // unwritable destination is found before any work is done. The role
    // names the file in messages ("matched audio").
    std::variant<AtomicFile*, Failure> stage (const juce::File& destination, const juce::String& role);

    // Finishes one staged file at once and reports why its writes failed,
    // naming the file and the cause ("No space left on device"); nothing
    // when they did not.
    std::optional<Failure> writeFailure (AtomicFile& file);

    // Checks and syncs every staged file, then renames each into place.
    std::optional<Failure> commit();

private:
    struct Entry
    {
        std::unique_ptr<AtomicFile> file;
        juce::String role;
    };

    Failure cannotWrite (const Entry& entry, const juce::String& reason) const;

    std::vector<Entry> staged;
};
