/*
 * Smooths a spectrum for the plot by giving each drawn bin the weighted mean of its neighbours;
 * smooth has prepare refill the per-bin kernels first when the width has changed.
 */
#include "editor/DisplaySmoother.h"

#include "engine/SpectrumController.h"

void DisplaySmoother::prepare (float width)
{
    if (width == kernelWidth && ! kernels.empty())
        return;

    kernels.resize (drawnBins);

    for (int bin = 0; bin < drawnBins; ++bin)
        kernels[static_cast<size_t> (bin)] = Quillmatch::SpectrumController::getWindow (bin, width);

    kernelWidth = width;
}

void DisplaySmoother::smooth (const float* input, float* output, float width)
{
    prepare (width);

    for (int bin = 0; bin < drawnBins; ++bin)
    {
        const auto& weights = kernels[static_cast<size_t> (bin)];
        auto numerator = input[bin];
        // The centre bin counts with weight 1, so weights[0] is not read.
        auto denominator = 1.0f;

        for (int j = 1; j < static_cast<int> (weights.size()); ++j)
        {
            const auto weight = weights[static_cast<size_t> (j)];
            // Left neighbours stop at bin 0; right ones may pass 8191, hence the longer input.
            numerator += weight * (input[std::max (bin - j, 0)] + input[bin + j]);
            denominator += 2.0f * weight;
        }

        output[bin] = numerator / denominator;
    }
}
