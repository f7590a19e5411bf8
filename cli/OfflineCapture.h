#pragma once

#include "cli/AudioInput.h"
#include "cli/ExitCode.h"
#include "cli/Progress.h"
#include "engine/SpectrumController.h"

// Plays a whole file into one side of the engine the way a live capture
// hears it: the Stereo In mix fed through the capture ring, and every window
// the ring completes analysed at once (level, gate, accumulation), so none is
// dropped and the result does not depend on timing.
struct CaptureCount
{
    int windows = 0;
    int accepted = 0;
};

// A file whose samples cannot be read fails with the reason.
std::variant<CaptureCount, Failure> captureFile (Quillmatch::SpectrumController& engine, AudioInput& input, bool intoSource, Progress& progress);
