#pragma once

#include "engine/TransformSize.h"

#include <vector>

namespace Quillmatch
{

// The analysis window of size samples (16384, or a larger grid's): a Hamming
// window with the third Blackman term added, 0.16 at both ends and 1.08 in
// the middle.
const std::vector<float>& analysisWindow (int size);

} // namespace Quillmatch
