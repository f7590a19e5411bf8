#include "cli/InputChecks.h"

std::optional<Failure> checkReadable (const juce::File& file, const juce::String& role)
{
    const auto name = role + " " + file.getFullPathName();

    if (file.isDirectory())
        return Failure { ExitCode::badInput, name + " is a folder, not a file" };

    if (! file.existsAsFile())
        return Failure { ExitCode::badInput, name + ": no such file" };

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return Failure { ExitCode::badInput, name + " cannot be read: " + stream.getStatus().getErrorMessage() };

    return {};
}
