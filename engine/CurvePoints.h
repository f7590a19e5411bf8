#pragma once

#include "engine/TransformSize.h"

#include <vector>

namespace Quillmatch
{

// The correction at one frequency, in dB.
struct CurvePoint
{
    double hz;
    double db;
};

// The curve's linear gain at a frequency below the rate's Nyquist frequency,
// interpolated between the two bins either side.
double curveGainAt (const std::vector<float>& curve, int sampleRate, double hz);

// The correction curve (a linear gain per bin of the host rate's grid)
// at frequencies spaced 1/pointsPerOctave octave from 20 Hz up to 20 kHz, or
// to just below the rate's Nyquist frequency. Each point is what a listener
// hears of the curve around it: the power average of the bins within half a
// step either side, or the curve between bins where no bin lies that close.
std::vector<CurvePoint> curvePoints (const std::vector<float>& curve, int sampleRate, int pointsPerOctave);

} // namespace Quillmatch
