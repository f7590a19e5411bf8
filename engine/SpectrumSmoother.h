#pragma once

#include <vector>

namespace Quillmatch
{

// The smoothing the correction and the plot share: each bin of a spectrum's
// lower half becomes the weighted mean of its neighbours under the bin's
// kernel (SpectrumController::getWindow), which widens with the bin's octave.
// Left of bin 0 the kernel reads bin 0 again. The kernels are kept until the
// width changes, as the width only follows Smooth.
class SpectrumSmoother
{
public:
    // input holds the bins the widest kernel reaches past count (a whole
    // 16384-bin spectrum does); output receives bins 0..count-1.
    void smooth (const float* input, float* output, int count, float width);

private:
    void prepare (int count, float width);

    std::vector<std::vector<float>> kernels;
    float kernelWidth = -1.0f;
};

} // namespace Quillmatch
