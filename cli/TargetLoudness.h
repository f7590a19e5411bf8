#pragma once

#include "cli/AudioInput.h"

#include <memory>
#include <optional>
#include <vector>

// The integrated loudness of the target's files, measured while the analysis
// reads them, so it costs no reading of its own: several files count as one
// recording heard one after the other.
class TargetLoudness
{
public:
    explicit TargetLoudness (const std::vector<AudioInput*>& targets);
    ~TargetLoudness();

    TargetLoudness (const TargetLoudness&) = delete;
    TargetLoudness& operator= (const TargetLoudness&) = delete;

    // Nothing when the files are too quiet to measure (below -70 LUFS).
    std::optional<double> integratedLufs() const;

private:
    std::vector<AudioInput*> inputs;
    std::vector<std::unique_ptr<LoudnessMeter>> meters;
};
