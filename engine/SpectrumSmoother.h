#pragma once

#include <vector>

namespace Quillmatch
{

// The one-sided smoothing kernel that reaches `reach` bins: a half raised
// cosine, one tap when the reach is a bin or less.
std::vector<float> smoothingKernel (float reach);

// The smoothing the correction and the plot share: each bin of a spectrum's
// lower half becomes the weighted mean of its neighbours under the bin's
// kernel (MatchingCore::getWindow), which widens with the bin's octave.
// On a grid whose bins span more hertz than at 48 kHz (16384 bins above
// 48 kHz, as a project or file may hold, or any grid beyond 192 kHz), each
// kernel reaches as far in hertz as that of the same frequency at the rate's
// base (44.1 or 48 kHz), so Smooth means the same whatever the rate. Left of bin 0 the kernel reads bin
// 0 again. The kernels are kept until the width or the rate's range changes.
class SpectrumSmoother
{
public:
    // input holds the bins the widest kernel reaches past count (a whole
    // spectrum of 2 x count bins does); output receives bins 0..count-1.
    void smooth (const float* input, float* output, int count, float width, int sampleRate);

private:
    void prepare (int count, float width, int doublings);

    std::vector<std::vector<float>> kernels;
    float kernelWidth = -1.0f;
    int kernelDoublings = -1;
};

} // namespace Quillmatch
