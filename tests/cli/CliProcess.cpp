/*
 * Starts the built program as a child process, waits for it to end, and returns its exit status
 * with the text of both streams.
 */
#include "CliProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The child gets the test's own environment, so a variable a test unsets is gone for the program
// too.
extern char** environ;

CliRun runQuillmatch (const juce::StringArray& arguments, const std::function<void (int)>& whileRunning)
{
    // The streams go to files of their own, outside any folder a test
    // inspects, so a long output can never block the child on a full pipe.
    const juce::TemporaryFile outFile, errFile;
    std::vector<std::string> strings { QUILLMATCH_CLI_PATH };

    for (const auto& argument : arguments)
        strings.push_back (argument.toStdString());

    std::vector<char*> argv;

    // The pointers lead into strings, which must not grow or change from here until the spawn.
    for (auto& s : strings)
        argv.push_back (s.data());

    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, outFile.getFile().getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, errFile.getFile().getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    CliRun run;
    pid_t child = 0;

    // If the spawn fails, the result keeps its exit code of -1 and signal 0.
    if (posix_spawn (&child, argv[0], &actions, nullptr, argv.data(), environ) == 0)
    {
        // The callback runs before waitpid, so the process id still belongs to this child.
        if (whileRunning)
            whileRunning (child);

        int status = 0;
        waitpid (child, &status, 0);
        run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        run.signal = WIFSIGNALED (status) ? WTERMSIG (status) : 0;
    }

    posix_spawn_file_actions_destroy (&actions);
    run.out = outFile.getFile().loadFileAsString();
    run.err = errFile.getFile().loadFileAsString();
    return run;
}
