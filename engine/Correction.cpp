#include "engine/Correction.h"

namespace Quillmatch
{

void Correction::buildCurve (const CurveSettings& settings)
{
    const auto built = correctionCurve.build (targetResponse, sourceResponse, settings, deltaResponse, bandEdges);
    deltaValid.store (built);
    levelMatchGain.store (built ? correctionCurve.levelMatchScale() : 1.0f);
}

std::vector<float> Correction::synthesise (int length, int sampleRate, int curveRate, bool normalise, ResponsePhase phase)
{
    // No curve means nothing that could clip: a warning about an earlier
    // response would outlive it (a cleared target).
    if (! deltaValid.load())
    {
        irPeak.store (0.0f);
        return {};
    }

    auto peak = irPeak.load();
    auto response = responseSynthesis.ofPhase (phase, deltaResponse, curveRate, length, sampleRate, normalise, peak);
    irPeak.store (peak);
    return response;
}

} // namespace Quillmatch
