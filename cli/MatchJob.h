#pragma once

#include "cli/ExitCode.h"
#include "cli/MatchRequest.h"
#include "cli/Progress.h"
#include "engine/FrequencyResponse.h"

#include <future>
#include <optional>
#include <ostream>

// Where a run reports: information and the report on out, warnings on err.
// The progress bar is drawn on out only when out is a terminal.
struct Console
{
    std::ostream& out;
    std::ostream& err;
    bool outIsTerminal = false;
};

// What a batch gives each of its runs: the target it analyses once, while
// the runs already analyse their sources, and the one progress bar of the
// whole batch. The responses become ready as valid pointers (the second in
// Mid/Side and Left/Right only), or as null when the target could not be
// analysed.
struct TargetResponses
{
    const Quillmatch::FrequencyResponse* first = nullptr;
    const Quillmatch::FrequencyResponse* second = nullptr;

    // The target's integrated loudness, for --loudness match.
    std::optional<double> loudnessLufs;
};

struct SharedTarget
{
    std::shared_future<TargetResponses> responses;
    Progress& progress;
};

// Runs one `match`: opens the inputs, analyses them on a matching core with
// the plug-in's steps, builds the correction and writes every output
// asked for. On failure nothing is written. A run of a batch (BatchJob.h)
// gets its target from shared.
std::optional<Failure> runMatch (const MatchRequest& request, Console& console, const SharedTarget* shared = nullptr);
