#include "engine/CurvePoints.h"

#include <algorithm>
#include <cmath>

namespace Quillmatch
{
namespace
{
constexpr double lowest = 20.0;
constexpr double highest = 20000.0;

double decibels (double power)
{
    return 10.0 * std::log10 (power);
}
} // namespace

double curveGainAt (const std::vector<float>& curve, int sampleRate, double hz)
{
    const auto position = hz * static_cast<double> (curve.size()) / sampleRate;
    const auto bin = static_cast<size_t> (position);
    const auto fraction = position - static_cast<double> (bin);
    return (1.0 - fraction) * curve[bin] + fraction * curve[bin + 1];
}

std::vector<CurvePoint> curvePoints (const std::vector<float>& curve, int sampleRate, int pointsPerOctave)
{
    std::vector<CurvePoint> points;

    if (sampleRate <= 0 || pointsPerOctave <= 0)
        return points;

    const auto size = static_cast<int> (curve.size());
    const auto binWidth = static_cast<double> (sampleRate) / size;
    const auto top = std::min (highest, 0.5 * sampleRate - binWidth);
    const auto halfStep = std::pow (2.0, 0.5 / pointsPerOctave);

    for (int n = 0;; ++n)
    {
        const auto hz = lowest * std::pow (2.0, static_cast<double> (n) / pointsPerOctave);

        if (hz > top)
            break;

        const auto first = static_cast<int> (std::ceil (hz / halfStep / binWidth));
        const auto last = std::min (static_cast<int> (std::floor (hz * halfStep / binWidth)), size / 2);
        auto power = 0.0;

        for (int k = first; k <= last; ++k)
            power += static_cast<double> (curve[static_cast<size_t> (k)]) * curve[static_cast<size_t> (k)];

        if (last >= first)
        {
            points.push_back ({ hz, decibels (power / (last - first + 1)) });
            continue;
        }

        const auto gain = curveGainAt (curve, sampleRate, hz);
        points.push_back ({ hz, decibels (gain * gain) });
    }

    return points;
}

} // namespace Quillmatch
