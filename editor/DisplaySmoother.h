#pragma once

#include "engine/TransformSize.h"

#include <vector>

// The plot's smoothing of a spectrum over bins 0..8191 with the engine's
// log-widening kernel. Kernels are kept until the width changes, since the
// width only follows the Smooth knob.
class DisplaySmoother
{
public:
    static constexpr int drawnBins = Quillmatch::fftHalf;

    // input holds 16384 bins; output receives bins 0..8191.
    void smooth (const float* input, float* output, float width);

private:
    void prepare (float width);

    std::vector<std::vector<float>> kernels;
    float kernelWidth = -1.0f;
};
