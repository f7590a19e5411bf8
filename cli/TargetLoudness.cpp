#include "cli/TargetLoudness.h"

TargetLoudness::TargetLoudness (const std::vector<AudioInput*>& targets)
    : inputs (targets)
{
    for (auto* input : inputs)
    {
        meters.push_back (std::make_unique<LoudnessMeter> (input->numChannels(), input->sampleRate(), false));
        input->meterReadsWith (meters.back().get());
    }
}

TargetLoudness::~TargetLoudness()
{
    for (auto* input : inputs)
        input->meterReadsWith (nullptr);
}

std::optional<double> TargetLoudness::integratedLufs() const
{
    std::vector<const LoudnessMeter*> measured;

    for (const auto& meter : meters)
        measured.push_back (meter.get());

    return LoudnessMeter::integratedLufs (measured);
}
