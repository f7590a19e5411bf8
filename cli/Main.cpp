#include "cli/BatchJob.h"
#include "cli/CommandLine.h"
#include "cli/HelpText.h"
#include "cli/InterruptCleanup.h"
#include "cli/MatchJob.h"
#include "cli/PathArgument.h"
#include "cli/QuietLibraries.h"

#include <climits>
#include <iostream>
#include <unistd.h>
#include <vector>

#if defined(__GLIBC__)
 #include <malloc.h>
#endif

namespace
{
// The working folder, or juce::File() when it has no name (it was removed)
// or its name is not UTF-8.
juce::File workingFolder()
{
    std::vector<char> path (PATH_MAX + 1);

    if (getcwd (path.data(), path.size()) == nullptr || firstNonUtf8Byte (path.data()).has_value())
        return {};

    return juce::File (juce::String::fromUTF8 (path.data()));
}
} // namespace

int main (int argc, char* argv[])
{
#if defined(__GLIBC__)
    // Each analysed window allocates and frees a few hundred kilobytes. By
    // default glibc hands that back to the system every time and takes it
    // again, page fault by page fault, which cost more than the transforms.
    mallopt (M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt (M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif

    // Names are read as UTF-8: one that is not would be shown, and opened,
    // as another.
    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
    {
        if (const auto bad = firstNonUtf8Byte (argv[i]))
        {
            std::cerr << "quillmatch: the argument " << showBytes (argv[i]) << " is not UTF-8 (byte " << *bad + 1
                      << "); the matcher reads names in UTF-8: rename the file, or link to it under a UTF-8 name" << std::endl;
            return static_cast<int> (ExitCode::usage);
        }

        arguments.add (juce::CharPointer_UTF8 (argv[i]));
    }

    const auto parsed = parseCommandLine (arguments, workingFolder());

    if (const auto* help = std::get_if<HelpRequest> (&parsed))
    {
        std::cout << (help->version ? juce::String ("quillmatch " QUILLMATCH_VERSION "\n") : helpText());
        return static_cast<int> (ExitCode::ok);
    }

    std::optional<Failure> failure;

    if (const auto* request = std::get_if<MatchRequest> (&parsed))
    {
        QuietLibraries quiet;
        Console console { std::cout, quiet.err(), isatty (STDOUT_FILENO) != 0 };
        InterruptCleanup::install();

        try
        {
            failure = isGiven (request->outDir) ? runBatch (*request, console) : runMatch (*request, console);
        }
        catch (const std::exception& error)
        {
            failure = Failure { ExitCode::failed, juce::String ("unexpected failure: ") + error.what() };
        }
    }
    else
    {
        failure = std::get<Failure> (parsed);
    }

    if (failure.has_value())
    {
        std::cerr << "quillmatch: " << failure->message << std::endl;
        return static_cast<int> (failure->code);
    }

    return static_cast<int> (ExitCode::ok);
}
