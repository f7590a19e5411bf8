#include "cli/StagedOutputs.h"

std::variant<juce::File, Failure> StagedOutputs::stage (const juce::File& destination, const juce::String& role)
{
    const auto name = role + " " + destination.getFullPathName();
    const auto folder = destination.getParentDirectory();

    if (destination.isDirectory())
        return Failure { ExitCode::cannotWrite, "cannot write the " + name + ": it is a folder" };

    if (folder.existsAsFile())
        return Failure { ExitCode::cannotWrite, "cannot write the " + name + ": " + folder.getFullPathName() + " is a file, not a folder" };

    if (! folder.isDirectory())
        return Failure { ExitCode::cannotWrite, "cannot write the " + name + ": the folder " + folder.getFullPathName() + " does not exist" };

    auto temporary = std::make_unique<juce::TemporaryFile> (destination, juce::TemporaryFile::useHiddenFile);
    const auto created = temporary->getFile().create();

    if (created.failed())
        return Failure { ExitCode::cannotWrite, "cannot write the " + name + ": " + created.getErrorMessage() };

    staged.push_back (std::move (temporary));
    return staged.back()->getFile();
}

std::optional<Failure> StagedOutputs::commit()
{
    for (auto& temporary : staged)
        if (! temporary->overwriteTargetFileWithTemporary())
            return Failure { ExitCode::cannotWrite, "cannot move the finished file into place at " + temporary->getTargetFile().getFullPathName() };

    return {};
}
