#pragma once

#include "cli/AudioInput.h"
#include "cli/ExitCode.h"
#include "cli/MatchCorrections.h"
#include "cli/Progress.h"

// Plays a whole file into one side of the match's corrections the way a
// live capture hears it (analyseRecording, which the plug-in's file analysis
// shares), reading it once for all of them, and gives its counts of windows. A file
// whose samples cannot be read fails with the reason.
std::variant<Quillmatch::RecordingAnalysis, Failure> captureFile (const MatchCorrections& corrections, AudioInput& input, Quillmatch::Side side, Progress& progress);
