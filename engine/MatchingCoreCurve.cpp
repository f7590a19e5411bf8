/*
 * Hands the engine's settings, held in atomics, to the curve and impulse response builders as
 * plain values loaded at the time of the call.
 */
#include "engine/MatchingCore.h"

#include <cmath>

namespace Quillmatch
{

std::vector<float> MatchingCore::getWindow (int bin, float width)
{
    // The added 1 keeps the logarithm defined at bin 0, where it gives 0; bin 7 gives 3 * width.
    return smoothingKernel (std::log2 (static_cast<float> (bin + 1)) * width);
}

CurveSettings MatchingCore::curveSettings() const noexcept
{
    CurveSettings settings;
    settings.hostRate = hostSampleRate.load();
    settings.smoothing = smoothing.load();
    // The raw normalised value decides whether the fade applies, because the frequency alone
    // cannot: Lows at 0 still maps to 20 Hz.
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
    settings.levelMatch = levelMatch.load();
    return settings;
}

void MatchingCore::ComputeDeltaResponse()
{
    buildCurve (curveSettings());
}

std::vector<float> MatchingCore::ComputeIr (int length, int sampleRate)
{
    return synthesise (length, sampleRate, hostSampleRate.load(), normalizeOutput.load(), phase.load());
}

} // namespace Quillmatch
