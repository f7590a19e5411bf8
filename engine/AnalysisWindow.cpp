#include "engine/AnalysisWindow.h"

#include <cmath>

namespace Quillmatch
{
namespace
{
// The mean square of the earlier window, 0.54 - 0.46 cos + 0.08 cos 2x
// (0.54^2 + (0.46^2 + 0.08^2) / 2), over the Hann window's, 0.375.
constexpr double powerMatch = 0.4006 / 0.375;

std::vector<float> makeWindow (int size)
{
    std::vector<float> window (static_cast<size_t> (size));
    const auto span = static_cast<double> (size - 1);
    const auto scale = std::sqrt (powerMatch);

    for (size_t i = 0; i < window.size(); ++i)
    {
        const auto n = static_cast<double> (i);
        const auto cosine = std::cos (static_cast<float> (n * 6.283185307179586 / span));
        window[i] = static_cast<float> ((0.5 - 0.5 * static_cast<double> (cosine)) * scale);
    }

    return window;
}
} // namespace

const std::vector<float>& analysisWindow (int size)
{
    static const auto base = makeWindow (fftSize);
    static const auto doubled = makeWindow (fftSize * 2);
    static const auto largest = makeWindow (maxFftSize);
    return size <= fftSize ? base : size <= fftSize * 2 ? doubled
                                                        : largest;
}

} // namespace Quillmatch
