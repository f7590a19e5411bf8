#pragma once

#include "cli/OfflineCapture.h"

// Captures the target and the source at the same time, one per core: the
// target into the engine, the source into a second worker-less engine with
// the same settings, whose source side then replaces the engine's. A side's
// accumulation and gate only ever touch that side, so the spectra are the
// same as from capturing one file after the other.
struct BothSides
{
    std::variant<Quillmatch::RecordingAnalysis, Failure> target;
    std::variant<Quillmatch::RecordingAnalysis, Failure> source;
};

BothSides captureBothSides (Quillmatch::SpectrumController& engine, AudioInput& target, AudioInput& source, Progress& progress);
