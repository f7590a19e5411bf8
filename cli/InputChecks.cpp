#include "cli/InputChecks.h"

#include "cli/StreamCopy.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

std::optional<Failure> checkReadable (const juce::File& file, const juce::String& role)
{
    const auto name = role + " " + file.getFullPathName();

    if (file.isDirectory())
        return Failure { ExitCode::badInput, name + " is a folder, not a file" };

    if (! file.existsAsFile())
        return Failure { ExitCode::badInput, name + ": no such file" };

    // A named pipe is not opened to find out: that would take its writer's
    // first words, or leave the writer with no reader.
    if (StreamCopy::isStream (file))
    {
        if (::access (file.getFullPathName().toRawUTF8(), R_OK) != 0)
            return Failure { ExitCode::badInput, name + " cannot be read: " + juce::String (std::strerror (errno)) };

        return {};
    }

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return Failure { ExitCode::badInput, name + " cannot be read: " + stream.getStatus().getErrorMessage() };

    return {};
}
