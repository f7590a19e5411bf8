#include "engine/AnalysisWindow.h"

#include <cmath>

namespace Quillmatch
{
namespace
{
std::array<float, fftSize> makeWindow()
{
    std::array<float, fftSize> window {};

    for (size_t i = 0; i < window.size(); ++i)
    {
        const auto n = static_cast<double> (i);
        const auto first = std::cos (static_cast<float> (n * 6.283185307179586 / 16383.0));
        const auto second = std::cos (static_cast<float> (n * 12.566370614359172 / 16383.0));
        window[i] = static_cast<float> (0.54 - 0.46 * static_cast<double> (first) + 0.08 * static_cast<double> (second));
    }

    return window;
}
} // namespace

const std::array<float, fftSize>& analysisWindow()
{
    static const auto window = makeWindow();
    return window;
}

} // namespace Quillmatch
