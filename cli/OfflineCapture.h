#pragma once

#include "cli/AudioInput.h"
#include "cli/ExitCode.h"
#include "cli/Progress.h"
#include "engine/RecordingAnalysis.h"
#include "engine/SpectrumController.h"

// Plays a whole file into one side of the engine the way a live capture
// hears it (analyseRecording, which the plug-in's file analysis shares), and
// gives its counts of windows. A file whose samples cannot be read fails with
// the reason.
std::variant<Quillmatch::RecordingAnalysis, Failure> captureFile (Quillmatch::SpectrumController& engine, AudioInput& input, Quillmatch::Side side, Progress& progress);
