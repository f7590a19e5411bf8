/*
 * Holds the temporary files of a run from staging to the final rename, and keeps InterruptCleanup
 * informed of them. Callers stage every destination first, write through the returned pointers and
 * then call commit once. The pointers stay owned by this object and are valid until it is
 * destroyed.
 */
#include "cli/StagedOutputs.h"

#include "cli/InterruptCleanup.h"

StagedOutputs::~StagedOutputs()
{
    for (auto& entry : staged)
    {
        // The path is copied out because the entry's file is gone after the reset. It is forgotten
        // only then, so an interrupt during the reset still finds it remembered.
        const auto temporary = entry.file->temporaryFile();
        entry.file.reset();
        InterruptCleanup::forget (temporary);
    }
}

std::variant<AtomicFile*, Failure> StagedOutputs::stage (const juce::File& destination, const juce::String& role)
{
    const auto name = role + " " + destination.getFullPathName();
    const auto folder = destination.getParentDirectory();

    if (destination.isDirectory())
        return Failure { ExitCode::cannotWrite, "cannot write the " + name + ": it is a folder" };

    // Tested before isDirectory, which is false for a file as well and would wrongly report the
    // folder as missing.
    if (folder.existsAsFile())
        return Failure { ExitCode::cannotWrite, "cannot write the " + name + ": " + folder.getFullPathName() + " is a file, not a folder" };

    if (! folder.isDirectory())
        return Failure { ExitCode::cannotWrite, "cannot write the " + name + ": the folder " + folder.getFullPathName() + " does not exist" };

    auto file = std::make_unique<AtomicFile> (destination);

    if (file->opened().failed())
        return Failure { ExitCode::cannotWrite, "cannot write the " + name + ": " + file->opened().getErrorMessage() };

    InterruptCleanup::remember (file->temporaryFile());
    staged.push_back ({ std::move (file), role });
    // The AtomicFile lives on the heap, so this pointer stays valid when later calls make the
    // vector grow.
    return staged.back().file.get();
}

// Finds the entry by address to get its role for the message; a file that was not staged here
// gives nothing. commit calls finish again on the same file, so AtomicFile::finish has to accept a
// second call.
std::optional<Failure> StagedOutputs::writeFailure (AtomicFile& file)
{
    for (const auto& entry : staged)
        if (entry.file.get() == &file)
            if (const auto finished = file.finish(); finished.failed())
                return cannotWrite (entry, finished.getErrorMessage());

    return {};
}

std::optional<Failure> StagedOutputs::commit()
{
    for (const auto& entry : staged)
        if (const auto finished = entry.file->finish(); finished.failed())
            return cannotWrite (entry, finished.getErrorMessage());

    // Renaming starts only after every file has finished, so a full disk found above leaves all
    // destinations untouched. If the second of three renames fails, the first file is already in
    // place and the third is not.
    for (const auto& entry : staged)
        if (const auto committed = entry.file->commit(); committed.failed())
            return cannotWrite (entry, committed.getErrorMessage());

    return {};
}

Failure StagedOutputs::cannotWrite (const Entry& entry, const juce::String& reason) const
{
    return Failure { ExitCode::cannotWrite, "cannot write the " + entry.role + " " + entry.file->destination().getFullPathName() + ": " + reason };
}
