#pragma once

#include "engine/CurvePoints.h"

#include <vector>

namespace Quillmatch
{

// The filters a parametric equaliser realises alike: the audio-EQ cookbook's
// low shelf, high shelf and peaking biquads, each with a Q.
enum class BandType
{
    lowShelf,
    highShelf,
    peaking
};

struct ParametricBand
{
    BandType type = BandType::peaking;
    double hz = 1000.0;
    double gainDb = 0.0;
    double q = 1.0;
};

// A correction as bands: the error is how far the bands are from the curve
// from 20 Hz to 20 kHz (root mean square and largest, in dB), and the preamp
// lowers the whole chain so that it never rises above 0 dB.
struct ParametricFit
{
    std::vector<ParametricBand> bands;
    double preampDb = 0.0;
    double rmsErrorDb = 0.0;
    double maxErrorDb = 0.0;
};

inline constexpr int minBands = 1;
inline constexpr int maxBands = 20;
inline constexpr int defaultBands = 10;

// The gain of one band at a frequency, in dB, as its cookbook biquad at
// sampleRate realises it.
double bandGainDb (const ParametricBand& band, double sampleRate, double hz);

// How a fit's shelves take their Q: free to follow the curve, or held at
// 1/sqrt(2) (a shelf slope of 1), the one shelf every reader realises alike,
// those that ignore a shelf's Q included.
enum class ShelfQ
{
    free,
    slopeOne
};

// Fits numBands bands (from three on, the first two are shelves) to the
// curve's points at sampleRate, which are taken from 20 Hz to 20 kHz or
// to just below the rate's Nyquist frequency. The bands are rounded as they
// are written (hertz and dB to 0.01, Q to 0.001) before the error is
// measured, so it is the error of what a reader realises.
ParametricFit fitParametric (const std::vector<CurvePoint>& curve, double sampleRate, int numBands, ShelfQ shelfQ = ShelfQ::free);

} // namespace Quillmatch
