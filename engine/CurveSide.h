#pragma once

#include "engine/CurvePoints.h"

#include <vector>

// A curve standing as a side: a house curve, a measured response or a slope,
// given as levels in dB at frequencies, turned into the half spectrum a side
// holds so the correction, the plot and the state treat it as any side.
namespace Quillmatch
{

// The curve at every bin below the Nyquist bin of a rate's analysis grid, as
// linear magnitudes: between two points it runs straight on a log-frequency
// axis, and beyond the first and the last it keeps their levels. The points
// must rise in frequency, above 0 Hz.
std::vector<float> curveHalfSpectrum (const std::vector<CurvePoint>& points, int sampleRate);

// A straight slope through 0 dB at 1 kHz, falling (negative) or rising by
// dbPerOctave, as two points that reach beyond every audible frequency.
std::vector<CurvePoint> slopeCurve (double dbPerOctave);

} // namespace Quillmatch
