#pragma once

#include "cli/ExitCode.h"
#include "cli/MatchRequest.h"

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

// Runs one `match`: opens the inputs, analyses them on a worker-less engine
// with the plug-in's steps, builds the correction and writes every output
// asked for. On failure nothing is written.
std::optional<Failure> runMatch (const MatchRequest& request, Console& console);
