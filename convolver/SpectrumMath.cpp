#include "convolver/SpectrumMath.h"

// The multiply-adds are most of a long response's cost. Where the loader picks
// a function by the processor it runs on (glibc's indirect functions), they
// also come in an AVX2 build, which does the same arithmetic in twice the
// width, so results match the baseline build bit for bit. ThreadSanitizer's
// runtime is not ready when the loader makes that choice, so its builds keep
// one version.
#if defined(__has_feature)
 #if __has_feature(thread_sanitizer)
  #define FFTCONVOLVER_UNDER_TSAN 1
 #endif
#endif

#if defined(__SANITIZE_THREAD__)
 #define FFTCONVOLVER_UNDER_TSAN 1
#endif

#if defined(__linux__) && defined(__x86_64__) && defined(__GNUC__) && ! defined(FFTCONVOLVER_UNDER_TSAN)
 #define FFTCONVOLVER_WIDE_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define FFTCONVOLVER_WIDE_CLONES
#endif

namespace fftconvolver::spectrum
{

// GCC's -O2 vectoriser only takes loops that need no scalar remainder, and it cannot see that
// the padded lengths are multiples of the vector width unless the trip count says so.
static size_t wholeVectors (size_t n) noexcept
{
    return n / 8 * 8;
}

FFTCONVOLVER_WIDE_CLONES void multiplyAccumulate (float* __restrict accRe, float* __restrict accIm,
                                                  const float* __restrict aRe, const float* __restrict aIm,
                                                  const float* __restrict bRe, const float* __restrict bIm,
                                                  size_t n) noexcept
{
    const auto count = wholeVectors (n);

    for (size_t i = 0; i < count; ++i)
    {
        accRe[i] += aRe[i] * bRe[i] - aIm[i] * bIm[i];
        accIm[i] += aRe[i] * bIm[i] + aIm[i] * bRe[i];
    }
}

FFTCONVOLVER_WIDE_CLONES void multiplyAdd (float* __restrict outRe, float* __restrict outIm,
                                           const float* __restrict baseRe, const float* __restrict baseIm,
                                           const float* __restrict aRe, const float* __restrict aIm,
                                           const float* __restrict bRe, const float* __restrict bIm,
                                           size_t n) noexcept
{
    const auto count = wholeVectors (n);

    for (size_t i = 0; i < count; ++i)
    {
        outRe[i] = baseRe[i] + aRe[i] * bRe[i] - aIm[i] * bIm[i];
        outIm[i] = baseIm[i] + aRe[i] * bIm[i] + aIm[i] * bRe[i];
    }
}

void deinterleave (float* __restrict re, float* __restrict im, const float* __restrict interleaved, size_t n) noexcept
{
    const auto count = wholeVectors (n);

    for (size_t i = 0; i < count; ++i)
    {
        re[i] = interleaved[2 * i];
        im[i] = interleaved[2 * i + 1];
    }
}

void interleave (float* __restrict interleaved, const float* __restrict re, const float* __restrict im, size_t n) noexcept
{
    const auto count = wholeVectors (n);

    for (size_t i = 0; i < count; ++i)
    {
        interleaved[2 * i] = re[i];
        interleaved[2 * i + 1] = im[i];
    }
}

} // namespace fftconvolver::spectrum
