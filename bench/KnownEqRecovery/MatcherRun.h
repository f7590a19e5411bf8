#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace KnownEqRecovery
{
// A temporary folder for one run's audio and logs, gone with everything in
// it when the run ends, however it ends.
struct ScratchFolder
{
    ScratchFolder();
    ~ScratchFolder();

    ScratchFolder (const ScratchFolder&) = delete;
    ScratchFolder& operator= (const ScratchFolder&) = delete;

    std::filesystem::path path;
};

// Matches folder's source.wav to its target.wav into matched.wav, in float,
// with extraOptions after the tool's own. The matcher's output and errors
// are kept in a log, so that the table on stdout stays clean; a failure
// throws with what the matcher said.
void runMatcher (const std::string& matcher, const std::vector<std::string>& extraOptions, const std::filesystem::path& folder);
} // namespace KnownEqRecovery
