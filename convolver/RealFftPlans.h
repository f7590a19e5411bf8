#pragma once

#include <fftw3.h>

#include <cstddef>

namespace fftconvolver
{

/** Out-of-place single-precision transforms between fftSize real samples and fftSize / 2 + 1
    interleaved complex bins, meant for FFTW's new-array execute functions.
*/
struct RealFftPlans
{
    fftwf_plan forward = nullptr;
    fftwf_plan inverse = nullptr;

    bool isValid() const noexcept { return forward != nullptr && inverse != nullptr; }
};

/** Returns the process-wide plans for this size, planning them on first use.

    Convolvers are rebuilt many times a second while a capture runs and even FFTW_ESTIMATE
    planning costs about a millisecond per size, so plans are made once and shared. The inverse
    plan overwrites its input. Thread-safe; the plans are invalid when FFTW cannot make them.
*/
RealFftPlans getRealFftPlans (size_t fftSize);

} // namespace fftconvolver
