#pragma once

#include "cli/MatchJob.h"

// Matches many sources to one target: the targets are analysed once, then
// every source is matched on its own (its rate, its channels) into
// --out-dir, as many at a time as there are cores, under one progress bar.
// A source that fails is reported with its message and the others are still
// written; the run then fails with ExitCode::someFailed.
std::optional<Failure> runBatch (const MatchRequest& request, Console& console);
