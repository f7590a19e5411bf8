/*
 * Gathers the engine's atomic settings into one plain CurveSettings, so that a curve is built from
 * values each read once. The callers that change or export the spectra hold engineLock around
 * ComputeDeltaResponse and ComputeIr, which take no lock here.
 */
#include "engine/SpectrumController.h"

#include <cmath>

namespace Quillmatch
{

std::vector<float> SpectrumController::getWindow (int bin, float width)
{
    // The argument grows with the octave: bin 0 gives log2(1) = 0, bin 7 gives 3 * width. Adding 1
    // keeps bin 0 away from log2(0).
    return smoothingKernel (std::log2 (static_cast<float> (bin + 1)) * width);
}

CurveSettings SpectrumController::curveSettings() const noexcept
{
    CurveSettings settings;
    settings.hostRate = hostSampleRate.load();
    settings.smoothing = smoothing.load();
    settings.lowsFade = paramValues[Lows].load() != 0.0f;
    settings.lowCutHz = lowCutHz.load();
    settings.highsFade = paramValues[Highs].load() != 1.0f;
    settings.highCutHz = highCutHz.load();
    settings.amount = amount.load();
    settings.gainTarget = gainTarget.load();
    settings.gainSource = gainSource.load();
    settings.ceiling = curveCeiling.load();
    settings.floor = curveFloor.load();
    settings.matchWholeBand = matchWholeBand.load();
    return settings;
}

void SpectrumController::ComputeDeltaResponse()
{
    buildCurve (curveSettings());
}

std::vector<float> SpectrumController::ComputeIr (int length, int sampleRate)
{
    return synthesise (length, sampleRate, hostSampleRate.load(), normalizeOutput.load());
}

} // namespace Quillmatch
