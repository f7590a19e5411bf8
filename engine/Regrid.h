#pragma once

#include "engine/FrequencyResponse.h"

#include <cstddef>
#include <vector>

namespace Quillmatch
{

// Re-grids a 16384-bin spectrum to bins scaled by ratio (new bin k reads the
// old spectrum at k x ratio, linearly interpolated). Where that passes the old
// Nyquist bin there is no data: the value decays geometrically from the last
// known one, by 0.9998 per bin.
std::vector<float> regrid (const float* spectrum, int count, float ratio);

// The response on the grid of a rate: itself when it already stands there (or
// stands for the host rate, 0, or the rate is not positive); otherwise scratch,
// filled with its bins 0..8192 re-gridded from its own rate as above and
// mirrored, its count, and the new rate.
const FrequencyResponse& onGridOf (const FrequencyResponse& response, int rate, FrequencyResponse& scratch);

} // namespace Quillmatch
