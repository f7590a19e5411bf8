#include "engine/SpectrumSmoother.h"

#include "engine/SpectrumController.h"

#include <algorithm>

namespace Quillmatch
{

void SpectrumSmoother::prepare (int count, float width)
{
    if (width == kernelWidth && static_cast<int> (kernels.size()) == count)
        return;

    kernels.resize (static_cast<size_t> (count));

    for (int bin = 0; bin < count; ++bin)
        kernels[static_cast<size_t> (bin)] = SpectrumController::getWindow (bin, width);

    kernelWidth = width;
}

void SpectrumSmoother::smooth (const float* input, float* output, int count, float width)
{
    prepare (count, width);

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
