#include "engine/Transforms.h"

#include "engine/FftCache.h"

#include <cmath>

namespace Quillmatch
{

std::vector<std::complex<float>> fft (std::vector<std::complex<float>> values)
{
    const auto size = values.size();

    if (size < 64 || size > 65536 || (size & (size - 1)) != 0)
        return {};

    std::vector<std::complex<float>> result (size);
    const auto order = static_cast<int> (std::log2 (static_cast<double> (size)) + 0.5);
    Quillmatch::FftCache::forOrder (order).perform (values.data(), result.data(), false);
    return result;
}

std::vector<float> toMagnitude (std::vector<std::complex<float>> values)
{
    std::vector<float> result (values.size());

    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto re = values[i].real();
        const auto im = values[i].imag();
        result[i] = std::sqrt (re * re + im * im);
    }

    return result;
}

} // namespace Quillmatch
