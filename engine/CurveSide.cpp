/*
 * Fills a half spectrum from a few dB points, and describes a slope as two such points.
 * curveHalfSpectrum takes its grid from the rate, then moves up bins and points together in one
 * sweep. Without points or a positive rate it returns zeros.
 */
#include "engine/CurveSide.h"

#include "engine/TransformSize.h"

#include <algorithm>
#include <cmath>

namespace Quillmatch
{

std::vector<float> curveHalfSpectrum (const std::vector<CurvePoint>& points, int sampleRate)
{
    const auto size = sampleRate > 0 ? analysisSizeAt (sampleRate) : fftSize;
    std::vector<float> half (static_cast<size_t> (size / 2), 0.0f);

    if (points.empty() || sampleRate <= 0)
        return half;

    const auto binWidth = static_cast<double> (sampleRate) / static_cast<double> (size);
    size_t next = 0;

    for (int k = 0; k < size / 2; ++k)
    {
        const auto hz = k * binWidth;

        while (next < points.size() && points[next].hz <= hz)
            ++next;

        double db = 0.0;

        // Bin 0 stands at 0 Hz, below the first point, so it ends here and the logarithm below
        // never gets zero.
        if (next == 0)
            db = points.front().db;
        else if (next == points.size())
            db = points.back().db;
        else
        {
            // Between 0 dB at 100 Hz and 6 dB at 400 Hz, 200 Hz gives t = 0.5 and so 3 dB.
            const auto& below = points[next - 1];
            const auto& above = points[next];
            const auto t = std::log (hz / below.hz) / std::log (above.hz / below.hz);
            db = below.db + t * (above.db - below.db);
        }

        half[static_cast<size_t> (k)] = static_cast<float> (std::pow (10.0, db / 20.0));
    }

    return half;
}

std::vector<CurvePoint> slopeCurve (double dbPerOctave)
{
    std::vector<CurvePoint> points;

    for (const auto hz : { 1.0, 1.0e6 })
        points.push_back ({ hz, dbPerOctave * std::log2 (hz / 1000.0) });

    return points;
}

} // namespace Quillmatch
