#pragma once

#include "engine/TransformSize.h"

#include <vector>

namespace Quillmatch
{

// The analysis window of size samples (16384, or a larger grid's): a Hann
// window, 0 at both ends, whose leakage falls 18 dB per octave away from a
// component. Its power is that of the window spectra were analysed with
// before (a Hamming window with a third Blackman term, 0.16 at both ends),
// so a noise-like sound gives the same magnitudes as in a spectrum saved
// then; that window's pedestal leaked every component across the whole
// spectrum, and where music holds little (the lowest octave under a
// recording's high-pass) the leakage of the rest outweighed it and a
// correction there followed the midrange instead.
const std::vector<float>& analysisWindow (int size);

} // namespace Quillmatch
