#pragma once

#include "cli/OfflineCapture.h"

// Captures the target and the source at the same time, one per core: the
// target into the engines, the source into worker-less copies with the same
// settings, whose source sides then replace the engines'. A side's
// accumulation and gate only ever touch that side, so the spectra are the
// same as from capturing one file after the other.
struct BothSides
{
    std::variant<Quillmatch::RecordingAnalysis, Failure> target;
    std::variant<Quillmatch::RecordingAnalysis, Failure> source;
};

BothSides captureBothSides (const MatchEngines& engines, AudioInput& target, AudioInput& source, Progress& progress);
