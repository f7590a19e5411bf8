/*
 * Starts the matcher as a child process, waits for it to end and collects its exit status and
 * output. Both public functions reduce their arguments to bytes and share one helper, which passes
 * them on without a shell, so nothing is expanded or quoted on the way. If the program cannot be
 * started, the result keeps its defaults: exit code -1, signal 0 and no output.
 */
#include "CliProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The child gets this process's environment, so a variable a test unsets is gone for the program
// too.
extern char** environ;

namespace
{
CliRun run (const std::vector<std::string>& arguments, const std::string& workingFolder, const std::function<void (int)>& whileRunning)
{
    // The streams go to files of their own, outside any folder a test
    // inspects, so a long output can never block the child on a full pipe.
    const juce::TemporaryFile outFile, errFile;
    std::vector<std::string> strings { QUILLMATCH_CLI_PATH };
    strings.insert (strings.end(), arguments.begin(), arguments.end());

    std::vector<char*> argv;

    // The pointers lead into strings, which must not change or grow until the child has been
    // spawned.
    for (auto& s : strings)
        argv.push_back (s.data());

    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, outFile.getFile().getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, errFile.getFile().getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    if (! workingFolder.empty())
        posix_spawn_file_actions_addchdir_np (&actions, workingFolder.c_str());

    CliRun result;
    pid_t child = 0;

    if (posix_spawn (&child, argv[0], &actions, nullptr, argv.data(), environ) == 0)
    {
        // Called before waitpid, so the process id still belongs to this child even if it has
        // already ended, and the callback can send it a signal.
        if (whileRunning)
            whileRunning (child);

        int status = 0;
        waitpid (child, &status, 0);
        // Only one of the two fields carries the outcome: a normal exit leaves signal at 0, a
        // death by signal leaves exitCode at -1.
        result.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        result.signal = WIFSIGNALED (status) ? WTERMSIG (status) : 0;
    }

    posix_spawn_file_actions_destroy (&actions);
    // Read only after the child has ended, when its output is complete.
    result.out = outFile.getFile().loadFileAsString();
    result.err = errFile.getFile().loadFileAsString();
    return result;
}
} // namespace

CliRun runQuillmatch (const juce::StringArray& arguments, const std::function<void (int)>& whileRunning)
{
    std::vector<std::string> strings;

    for (const auto& argument : arguments)
        strings.push_back (argument.toStdString());

    return run (strings, {}, whileRunning);
}

CliRun runQuillmatchIn (const std::string& workingFolder, const std::vector<std::string>& arguments)
{
    return run (arguments, workingFolder, {});
}
