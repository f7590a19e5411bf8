#include "MatcherRun.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

extern char** environ;

namespace KnownEqRecovery
{
namespace
{
namespace fs = std::filesystem;

std::string readText (const fs::path& path)
{
    std::ifstream stream (path);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}
} // namespace

ScratchFolder::ScratchFolder()
{
    auto pattern = (fs::temp_directory_path() / "known-eq-recovery-XXXXXX").string();

    if (mkdtemp (pattern.data()) == nullptr)
        throw std::runtime_error ("cannot make a temporary folder: " + std::string (std::strerror (errno)));

    path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    fs::remove_all (path, ignored);
}

void runMatcher (const std::string& matcher, const std::vector<std::string>& extraOptions, const fs::path& folder)
{
    std::vector<std::string> arguments { matcher, "match", "--target", (folder / "target.wav").string(), "--source", (folder / "source.wav").string(), "--out", (folder / "matched.wav").string(), "--bits", "32f", "--quiet" };
    arguments.insert (arguments.end(), extraOptions.begin(), extraOptions.end());

    std::vector<char*> argv;

    for (auto& argument : arguments)
        argv.push_back (argument.data());

    argv.push_back (nullptr);

    // The matcher reads nothing from our stdin, and its stdout and stderr
    // share the log so that what it said comes in the order it said it.
    const auto log = (folder / "matcher.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2 (&actions, 1, 2);

    pid_t child = 0;
    const int spawnError = posix_spawnp (&child, matcher.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);

    if (spawnError != 0)
        throw std::runtime_error ("cannot run the matcher " + matcher + ": " + std::strerror (spawnError));

    int status = 0;

    if (waitpid (child, &status, 0) != child)
        throw std::runtime_error ("lost the matcher process: " + std::string (std::strerror (errno)));

    if (! WIFEXITED (status) || WEXITSTATUS (status) != 0)
    {
        const auto how = WIFEXITED (status) ? "exited with " + std::to_string (WEXITSTATUS (status))
                                            : "was killed by signal " + std::to_string (WTERMSIG (status));
        throw std::runtime_error ("the matcher " + how + "; it said:\n" + readText (log));
    }
}
} // namespace KnownEqRecovery
