#pragma once

#include <cstddef>

namespace fftconvolver::spectrum
{

/** Spectra are stored split (real parts, then imaginary parts), each part padded with zeros to
    a multiple of this many floats, so that every part starts 64 bytes into an aligned block and
    the loops below run without a scalar remainder.
*/
constexpr size_t padding = 16;

constexpr size_t paddedLength (size_t numBins) noexcept
{
    return (numBins + padding - 1) / padding * padding;
}

/** acc += a * b over n complex bins; n is a padded length. */
void multiplyAccumulate (float* accRe, float* accIm,
                         const float* aRe, const float* aIm,
                         const float* bRe, const float* bIm,
                         size_t n) noexcept;

/** out = base + a * b over n complex bins; n is a padded length. */
void multiplyAdd (float* outRe, float* outIm,
                  const float* baseRe, const float* baseIm,
                  const float* aRe, const float* aIm,
                  const float* bRe, const float* bIm,
                  size_t n) noexcept;

/** Converts n interleaved complex bins to split form; n is a padded length. */
void deinterleave (float* re, float* im, const float* interleaved, size_t n) noexcept;

/** Converts n split complex bins to interleaved form; n is a padded length. */
void interleave (float* interleaved, const float* re, const float* im, size_t n) noexcept;

} // namespace fftconvolver::spectrum
