#pragma once

#include "engine/TransformSize.h"

#include <array>

namespace Quillmatch
{

// The 16384-point analysis window: a Hamming window with the third Blackman
// term added, 0.16 at both ends and 1.08 in the middle.
const std::array<float, fftSize>& analysisWindow();

} // namespace Quillmatch
