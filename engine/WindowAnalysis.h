#pragma once

#include "engine/FrequencyResponse.h"

#include <vector>

namespace Quillmatch
{

// The spectrum of one analysis window, with its working arrays allocated
// once (larger only when a rate needs it). No threads and no shared state.
class WindowSpectrum
{
public:
    // Weighs the window's samples in place by the analysis window of their
    // size, transforms them and gives their magnitudes (size bins, mirrored
    // above the Nyquist bin). A finer grid's bin holds a share of a noise's
    // power that falls with its width: its magnitudes are scaled by the
    // square root of the grids' ratio, so the same sound gives the same
    // values on every grid. What it gives stays until the next call.
    const std::vector<float>& of (float* window, int size);

private:
    std::vector<float> transform;
    std::vector<float> spectrum;
};

// Adds a window's spectrum to a side when its level passes that side's
// adaptive gate, which follows the running level quickly upwards and slowly
// downwards. A side that stands for another rate or grid is first converted
// to the host's grid, the one the window stands on. With a limit (Follow), a
// side holding that many windows first gives up the weight of one, so it
// becomes the running average of its recent windows, each older one counting
// less by the same factor.
void accumulateWindow (FrequencyResponse& side, float& gateDb, const std::vector<float>& spectrum, float level, int hostRate, int windowLimit);

} // namespace Quillmatch
