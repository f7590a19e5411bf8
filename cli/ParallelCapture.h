#pragma once

#include "cli/OfflineCapture.h"

// Captures the target and the source at the same time, one per processor
// core: the target into the match's matching core, the source into a copy
// with the same settings, whose corrections' source sides then replace the
// match's. A side's accumulation and gate only ever touch that side, so the
// spectra are the same as from capturing one file after the other.
struct BothSides
{
    std::variant<Quillmatch::RecordingAnalysis, Failure> target;
    std::variant<Quillmatch::RecordingAnalysis, Failure> source;
};

BothSides captureBothSides (const MatchCorrections& corrections, AudioInput& target, AudioInput& source, Progress& progress);
