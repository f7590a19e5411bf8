#pragma once

#include "engine/FrequencyResponse.h"

#include <cstddef>
#include <vector>

namespace Quillmatch
{

// Re-grids a 16384-bin spectrum to bins scaled by ratio (new bin k reads the
// old spectrum at k x ratio, linearly interpolated). Where that passes the old
// Nyquist bin there is no data: the value decays geometrically from the last
// known one, by decay per new bin (0.9998 per bin of a 16384-bin grid).
std::vector<float> regrid (const float* spectrum, int count, float ratio, double decay = 0.9998);

// The response on the grid of a rate: itself when it already stands there (or
// stands for the host rate, 0, or the rate is not positive); otherwise scratch,
// filled with its bins 0..8192 re-gridded from its own rate as above, scaled
// by the square root of the rates' ratio so that its power per hertz stays
// the same, and mirrored, its count, and the new rate.
const FrequencyResponse& onGridOf (const FrequencyResponse& response, int rate, FrequencyResponse& scratch);

} // namespace Quillmatch
