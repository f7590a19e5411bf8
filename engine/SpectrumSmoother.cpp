#include "engine/SpectrumSmoother.h"

#include "engine/MatchingCore.h"
#include "engine/TransformSize.h"

#include <algorithm>
#include <cmath>

namespace Quillmatch
{

std::vector<float> smoothingKernel (float reach)
{
    if (reach <= 1.0f)
        return { 1.0f };

    constexpr double pi = 3.141592653589793;
    std::vector<float> kernel;

    for (int k = 0; k < 100; ++k)
    {
        const auto angle = static_cast<float> (k * pi / static_cast<double> (reach));

        if (static_cast<double> (angle) > pi)
            break;

        kernel.push_back ((std::cos (angle) + 1.0f) * 0.5f);
    }

    return kernel;
}

void SpectrumSmoother::prepare (int count, float width, int doublings)
{
    if (width == kernelWidth && doublings == kernelDoublings && static_cast<int> (kernels.size()) == count)
        return;

    kernels.resize (static_cast<size_t> (count));

    // At a high rate, bin b stands where bin b << doublings stands at the
    // base rate, and that bin's reach is counted back in this rate's bins.
    for (int bin = 0; bin < count; ++bin)
        kernels[static_cast<size_t> (bin)] = doublings == 0 ? MatchingCore::getWindow (bin, width)
                                                            : smoothingKernel (std::log2 (static_cast<float> ((bin << doublings) + 1)) * width
                                                                               / static_cast<float> (1 << doublings));

    kernelWidth = width;
    kernelDoublings = doublings;
}

namespace
{
// How many times a bin of a grid whose lower half is count bins at a rate
// spans the hertz of a bin of the 16384-bin grid at 48 kHz, counted in
// doublings (a grid that keeps its spacing at a high rate has none).
int spacingDoublings (int count, int sampleRate)
{
    const auto spacing = static_cast<double> (sampleRate) * static_cast<double> (fftHalf) / (48000.0 * static_cast<double> (count));
    return spacing > 1.0 ? static_cast<int> (std::ceil (std::log2 (spacing) - 1.0e-9)) : 0;
}
} // namespace

void SpectrumSmoother::smooth (const float* input, float* output, int count, float width, int sampleRate)
{
    prepare (count, width, spacingDoublings (count, sampleRate));

    for (int bin = 0; bin < count; ++bin)
    {
        const auto& kernel = kernels[static_cast<size_t> (bin)];
        auto sum = input[bin];
        auto weight = 1.0f;

        for (int j = 1; j < static_cast<int> (kernel.size()); ++j)
        {
            sum += kernel[static_cast<size_t> (j)] * (input[std::max (bin - j, 0)] + input[bin + j]);
            weight += kernel[static_cast<size_t> (j)] * 2.0f;
        }

        output[bin] = sum / weight;
    }
}

} // namespace Quillmatch
