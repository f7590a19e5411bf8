#pragma once

#include <cstddef>
#include <vector>

namespace Quillmatch
{

// Re-grids a 16384-bin spectrum to bins scaled by ratio (new bin k reads the
// old spectrum at k x ratio, linearly interpolated). Where that passes the old
// Nyquist bin there is no data: the value decays geometrically from the last
// known one, by 0.9998 per bin.
std::vector<float> regrid (const float* spectrum, int count, float ratio);

} // namespace Quillmatch
