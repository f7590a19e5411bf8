#include "engine/SpectrumController.h"

#include "engine/Regrid.h"
#include "engine/Transforms.h"

#include <cmath>

namespace Quillmatch
{
namespace
{
using ComplexVector = std::vector<std::complex<float>>;

constexpr int size = SpectrumController::fftSize;
constexpr int half = size / 2;
constexpr double pi = 3.141592653589793;

ComplexVector realToComplex (const std::vector<float>& values)
{
    return ComplexVector (values.begin(), values.end());
}

void scale (ComplexVector& values, float factor) noexcept
{
    for (auto& v : values)
        v = { v.real() * factor, v.imag() * factor };
}

// Real-cepstrum minimum phase of a magnitude spectrum: fold the cepstrum of
// the log magnitude onto positive quefrencies and transform back.
std::vector<float> minimumPhase (const std::vector<float>& magnitudes)
{
    std::vector<float> logMagnitude (size);

    for (int k = 0; k < size; ++k)
        logMagnitude[k] = std::log (magnitudes[k]);

    if (std::isinf (logMagnitude[0]))
        logMagnitude[0] = -10.0f;

    if (std::isinf (logMagnitude[half]))
        logMagnitude[half] = -10.0f;

    auto cepstrum = fft (realToComplex (logMagnitude));

    for (int k = half + 1; k < size; ++k)
        cepstrum[k] = 0.0f;

    for (int k = 1; k < half; ++k)
        cepstrum[k] = { cepstrum[k].real() * 2.0f, cepstrum[k].imag() * 2.0f };

    auto analytic = fft (cepstrum);
    scale (analytic, static_cast<float> (1.0 / size));

    std::vector<float> phase (size);

    for (int k = 0; k < size; ++k)
        phase[k] = -analytic[k].imag();

    return phase;
}

void fadeOut (std::vector<float>& response)
{
    const auto length = static_cast<int> (response.size());
    const auto fadeStart = static_cast<int> (static_cast<double> (length) * 0.9);
    const auto fadeLength = static_cast<float> (length - fadeStart);

    for (int n = fadeStart; n < length; ++n)
    {
        const auto position = static_cast<float> (n - fadeStart) / fadeLength;
        const auto angle = static_cast<float> (static_cast<double> (position) * pi * 0.5);
        response[static_cast<size_t> (n)] *= std::cos (angle);
    }
}
} // namespace

std::vector<float> SpectrumController::ComputeIr (int length, int sampleRate)
{
    if (! deltaValid.load() || length < 1 || length > size || sampleRate <= 0)
        return {};

    const auto curve = regrid (deltaResponse.data(), half + 1, static_cast<float> (sampleRate) / static_cast<float> (hostSampleRate.load()));

    // Zero-phase spectrum without DC, taken once through the time domain
    // (centred) to get the spectrum the minimum phase is built from.
    ComplexVector zeroPhase (size);

    for (int m = 1; m <= half; ++m)
        zeroPhase[m] = zeroPhase[size - m] = { curve[m], 0.0f };

    ComplexVector timeImage (size);
    inverseFft.perform (zeroPhase.data(), timeImage.data(), true);

    ComplexVector centred (size);

    for (int n = 0; n < size; ++n)
        centred[n] = timeImage[(n + half) % size].real();

    auto spectrum = fft (centred);
    const auto magnitudes = toMagnitude (spectrum);
    const auto phase = minimumPhase (magnitudes);

    for (int k = 0; k < half; ++k)
    {
        spectrum[k] = { magnitudes[k] * std::cos (phase[k]), magnitudes[k] * std::sin (phase[k]) };

        if (k >= 1)
            spectrum[size - k] = std::conj (spectrum[k]);
    }

    // The phase was negated, so a forward transform acts as the inverse.
    auto impulse = fft (spectrum);
    scale (impulse, static_cast<float> (1.0 / size));

    if (std::isnan (impulse[0].real()))
        return {};

    std::vector<float> response (static_cast<size_t> (length));

    for (int n = 0; n < length; ++n)
    {
        const auto sample = impulse[n].real();
        response[static_cast<size_t> (n)] = std::isfinite (sample) ? sample : 0.0f;
    }

    fadeOut (response);

    auto peak = *std::max_element (response.begin(), response.end());

    if (peak == 0.0f)
        peak = 1.0f;

    if (normalizeOutput.load())
    {
        irPeak.store (1.0f);
        const auto gain = 1.0f / peak;

        for (auto& sample : response)
            sample *= gain;
    }
    else
    {
        irPeak.store (peak);
    }

    return response;
}

} // namespace Quillmatch
