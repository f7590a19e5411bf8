#pragma once

#include "engine/FrequencyResponse.h"

#include <cstddef>
#include <vector>

namespace Quillmatch
{

// Re-grids the lower half of a spectrum whose Nyquist bin is nyquistBin to
// count bins scaled by ratio (new bin k reads the old spectrum at k x ratio,
// linearly interpolated). Where that passes the old Nyquist bin there is no
// data: the value decays geometrically from the last known one, by decay per
// new bin.
std::vector<float> regrid (const float* spectrum, int nyquistBin, int count, float ratio, double decay);

// The decay per bin of a grid of size bins past the end of the data: 0.9998
// per bin of a 16384-bin grid, and as fast per hertz on a finer grid at the
// same rate.
double decayPerBin (int size);

// The response on a grid of size bins at a rate: itself when it already
// stands there (a response standing for the host rate, 0, stands at rate);
// otherwise scratch, filled with its bins re-gridded from its own rate and
// size as above, scaled by the square root of the rates' ratio so that its
// power per hertz stays the same, and mirrored, its count, and the new rate.
// A coarser grid's bin takes the average of the finer bins it spans. The
// response's own Nyquist bin is not read (its data ends at the bin below).
const FrequencyResponse& onGrid (const FrequencyResponse& response, int rate, int size, FrequencyResponse& scratch);

// The response on the analysis grid of a rate (the host's, for the engine).
const FrequencyResponse& onGridOf (const FrequencyResponse& response, int rate, FrequencyResponse& scratch);

} // namespace Quillmatch
