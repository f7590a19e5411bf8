#include "engine/SpectrumController.h"

namespace Quillmatch
{

std::vector<float> SpectrumController::ComputeIr (int length, int sampleRate)
{
    // No curve means nothing that could clip: a warning about an earlier
    // response would outlive it (a cleared target).
    if (! deltaValid.load())
    {
        irPeak.store (0.0f);
        return {};
    }

    auto peak = irPeak.load();
    auto response = responseSynthesis.minimumPhase (deltaResponse, hostSampleRate.load(), length, sampleRate, normalizeOutput.load(), peak);
    irPeak.store (peak);
    return response;
}

} // namespace Quillmatch
