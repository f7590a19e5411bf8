#pragma once

#include <array>
#include <vector>

// The plot's curves reduced to pixel columns: every drawn bin's level in dB,
// averaged over the bins that fall on the same x, plus the bin nearest the
// pointer.
namespace PlotColumns
{
enum Curve
{
    liveCurve,
    correctionCurve,
    sourceCurve,
    targetCurve,

    // The second channel's correction, matched per channel.
    secondCorrectionCurve,
    numCurves
};

struct Column
{
    int x = 0;
    std::array<float, numCurves> levels {};
};

struct Result
{
    std::vector<Column> columns;
    int firstBin = -1;
    int lastBin = -1;
    int hoverBin = -1;
    float hoverFrequency = 0.0f;
};

// curves[c] holds at least size / 2 linear values for curve c, the lower half
// of a grid of size bins at the host rate. Bins below 15 Hz or above 22 kHz
// are not drawn.
Result build (const std::array<const float*, numCurves>& curves, int size, int hostSampleRate, int width, int hoverX);
} // namespace PlotColumns
