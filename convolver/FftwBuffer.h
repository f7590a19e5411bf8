#pragma once

#include <fftw3.h>

#include <algorithm>
#include <cstddef>
#include <memory>

namespace fftconvolver
{

/** Zero-filled float storage from FFTW's allocator.

    Every array handed to a shared plan must have the alignment of the arrays the plan was made
    with; allocating them all here, and only at offsets that are multiples of 64 bytes, keeps
    that true.
*/
class FftwBuffer
{
public:
    FftwBuffer() = default;

    /** Leaves the buffer empty when the allocation fails. */
    explicit FftwBuffer (size_t numFloats)
        : data (fftwf_alloc_real (numFloats))
    {
        if (data != nullptr)
            std::fill_n (data.get(), numFloats, 0.0f);
    }

    float* get() const noexcept { return data.get(); }
    bool isEmpty() const noexcept { return data == nullptr; }

private:
    struct Deleter
    {
        void operator() (float* floats) const noexcept { fftwf_free (floats); }
    };

    std::unique_ptr<float, Deleter> data;
};

} // namespace fftconvolver
