#include "engine/AnalysisWindow.h"

#include <cmath>

namespace Quillmatch
{
namespace
{
std::vector<float> makeWindow (int size)
{
    std::vector<float> window (static_cast<size_t> (size));
    const auto span = static_cast<double> (size - 1);

    for (size_t i = 0; i < window.size(); ++i)
    {
        const auto n = static_cast<double> (i);
        const auto first = std::cos (static_cast<float> (n * 6.283185307179586 / span));
        const auto second = std::cos (static_cast<float> (n * 12.566370614359172 / span));
        window[i] = static_cast<float> (0.54 - 0.46 * static_cast<double> (first) + 0.08 * static_cast<double> (second));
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
