#pragma once

#include "Recovery.h"

#include <string>
#include <vector>

namespace KnownEqRecovery
{
// The tables go to stdout, so that two runs' reports can be compared as
// text; progress goes to stderr.
void printHeading (const std::vector<std::string>& matcherOptions);

// One line per file (a track through one curve): its median and worst
// residual and the band of the worst.
void printFiles (const std::vector<Recovery>& recoveries);

// Every band's residual, a column per file.
void printBands (const std::vector<Recovery>& recoveries);

// The residuals of all files pooled, the worst band of any, and how often
// each band was a file's worst: a band that keeps coming up is the
// matcher's, not the music's.
void printSummary (const std::vector<Recovery>& recoveries);
} // namespace KnownEqRecovery
