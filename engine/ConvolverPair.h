#pragma once

#include "FFTConvolver.h"

namespace Quillmatch
{

// The left and right convolvers of one impulse response, published together
// so the audio thread never runs a left channel from one response and a right
// channel from another.
struct ConvolverPair
{
    fftconvolver::FFTConvolver leftConvolver;
    fftconvolver::FFTConvolver rightConvolver;
};

} // namespace Quillmatch
