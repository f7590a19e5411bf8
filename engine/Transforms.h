#pragma once

#include <complex>
#include <vector>

namespace Quillmatch
{

// The unscaled forward DFT, X[k] = sum x[n] e^(-2 pi i k n / N). N must be a
// power of two from 64 to 65536; any other length gives an empty result.
std::vector<std::complex<float>> fft (std::vector<std::complex<float>> values);

// Element magnitudes, sqrt(re^2 + im^2) in single precision.
std::vector<float> toMagnitude (std::vector<std::complex<float>> values);

} // namespace Quillmatch
