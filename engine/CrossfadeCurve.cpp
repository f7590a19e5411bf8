#include "engine/CrossfadeCurve.h"

#include <algorithm>
#include <cmath>

namespace Quillmatch
{

void CrossfadeCurve::setSampleRate (double sampleRate)
{
    // A rate of zero or nonsense still gets a usable curve.
    const auto samples = std::isfinite (sampleRate) ? std::round (sampleRate * duration) : 0.0;
    rampLength = static_cast<int> (std::clamp (samples, 16.0, static_cast<double> (maxLength)));

    constexpr double pi = 3.141592653589793;

    for (int i = 0; i <= rampLength; ++i)
        gains[static_cast<size_t> (i)] = static_cast<float> (0.5 - 0.5 * std::cos (pi * i / rampLength));

    gains[0] = 0.0f;
    gains[static_cast<size_t> (rampLength)] = 1.0f;
}

} // namespace Quillmatch
