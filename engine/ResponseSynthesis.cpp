#include "engine/ResponseSynthesis.h"

#include "engine/FftCache.h"
#include "engine/Regrid.h"
#include "engine/ResponseLength.h"

#include <algorithm>
#include <cmath>

namespace Quillmatch
{
namespace
{
constexpr double pi = 3.141592653589793;

// e^-4, the DC bin's magnitude against the lowest bin's.
constexpr float dcNotchDepth = 0.0183156389f;

// The zero-phase spectrum of the curve's bins 1..size / 2 (none at DC) on a
// transform of size points, taken once through the time domain (centred):
// the spectrum the minimum phase is built from, left in b.
void zeroPhaseRoundTrip (const std::vector<float>& curve, int size, const juce::dsp::FFT& transform, std::vector<std::complex<float>>& a,
                         std::vector<std::complex<float>>& b)
{
    const auto half = size / 2;
    a[0] = 0.0f;

    for (int m = 1; m <= half; ++m)
        a[static_cast<size_t> (m)] = a[static_cast<size_t> (size - m)] = { curve[static_cast<size_t> (m)], 0.0f };

    transform.perform (a.data(), b.data(), true);

    for (int n = 0; n < size; ++n)
        a[static_cast<size_t> (n)] = b[static_cast<size_t> ((n + half) % size)].real();

    transform.perform (a.data(), b.data(), false);
}

// The factor of a quarter-cosine fade at `position` (0 to 1 over the fade).
float fadeFactor (float position) noexcept
{
    const auto angle = static_cast<float> (static_cast<double> (position) * pi * 0.5);
    return std::cos (angle);
}

void fadeOut (std::vector<float>& response)
{
    const auto length = static_cast<int> (response.size());
    const auto fadeStart = static_cast<int> (static_cast<double> (length) * 0.9);
    const auto fadeLength = static_cast<float> (length - fadeStart);

    for (int n = fadeStart; n < length; ++n)
        response[static_cast<size_t> (n)] *= fadeFactor (static_cast<float> (n - fadeStart) / fadeLength);
}

// Scales a response to peak at 1 when normalised, and reports its peak (1
// when normalised): the largest sample, or 1 for a response without one
// above 0.
void takePeak (std::vector<float>& response, bool normalise, float& peak)
{
    auto highest = *std::max_element (response.begin(), response.end());

    if (highest == 0.0f)
        highest = 1.0f;

    if (normalise)
    {
        peak = 1.0f;
        const auto gain = 1.0f / highest;

        for (auto& sample : response)
            sample *= gain;
    }
    else
    {
        peak = highest;
    }
}
} // namespace

const juce::dsp::FFT* ResponseSynthesis::buildMagnitudes (const std::vector<float>& curve, int curveRate, int length, int sampleRate, float& peak)
{
    // No response means nothing that could clip: a warning about an earlier
    // one would outlive it.
    if (length < 1 || sampleRate <= 0 || curveRate <= 0 || length > (1 << synthesisOrderAt (sampleRate)))
    {
        peak = 0.0f;
        return nullptr;
    }

    const auto order = synthesisOrderAt (sampleRate);
    const auto size = 1 << order;
    const auto half = size / 2;

    // The curve on the synthesis grid: the host's own at the host rate;
    // for an export at another rate, the host's bins read at the synthesis
    // bins' frequencies, decaying past the host's Nyquist frequency.
    const auto curveSize = static_cast<int> (curve.size());
    const auto ratio = size == curveSize ? static_cast<float> (sampleRate) / static_cast<float> (curveRate)
                                         : static_cast<float> (sampleRate) / static_cast<float> (curveRate) / (static_cast<float> (size) / static_cast<float> (curveSize));
    const auto onSynthesisGrid = regrid (curve.data(), curveSize / 2, half + 1, ratio, decayPerBin (size));
    auto& a = first;
    auto& b = second;
    a.resize (static_cast<size_t> (size));
    b.resize (static_cast<size_t> (size));
    magnitudes.resize (static_cast<size_t> (size));
    const auto& transform = FftCache::forOrder (order);
    zeroPhaseRoundTrip (onSynthesisGrid, size, transform, a, b);

    for (int k = 0; k < size; ++k)
    {
        const auto re = b[static_cast<size_t> (k)].real();
        const auto im = b[static_cast<size_t> (k)].imag();
        magnitudes[static_cast<size_t> (k)] = std::sqrt (re * re + im * im);
    }

    // The spectrum has no DC, so the response is a gentle high-pass: a
    // notch at 0 Hz. Its depth sets how long the minimum-phase response
    // rings and so how much of the lowest octave survives the cut to the
    // response's length. What the round trip leaves at DC is rounding (from
    // 1e-8 to 1e-6 of the lowest bin, depending on the curve, the grid, the
    // platform and the compiler), a notch so deep that its ringing outlasts
    // the response and the lowest octave falls short by a decibel or more.
    // The notch is held 4 nepers (34.7 dB) under the lowest bin instead, on
    // every grid: a flat curve's response still starts at about 0.9996 and
    // rings negative, and a curve is realised within about 0.15 dB down to
    // 20 Hz.
    magnitudes[0] = magnitudes[1] * dcNotchDepth;
    return &transform;
}

std::vector<float> ResponseSynthesis::minimumPhase (const std::vector<float>& curve, int curveRate, int length, int sampleRate, bool normalise, float& peak)
{
    const auto* built = buildMagnitudes (curve, curveRate, length, sampleRate, peak);

    if (built == nullptr)
        return {};

    const auto& transform = *built;
    const auto size = static_cast<int> (magnitudes.size());
    const auto half = size / 2;
    auto& a = first;
    auto& b = second;
    const auto forwardTransform = [&transform] (const std::vector<std::complex<float>>& input, std::vector<std::complex<float>>& output)
    { transform.perform (input.data(), output.data(), false); };
    const auto inverseSize = static_cast<float> (1.0 / size);

    // The Nyquist bin keeps its value from the round trip.
    const auto nyquist = b[static_cast<size_t> (half)];

    // Real-cepstrum minimum phase: fold the cepstrum of the log magnitude onto
    // positive quefrencies and transform again; the phase is the negated
    // imaginary part.
    for (int k = 0; k < size; ++k)
        a[static_cast<size_t> (k)] = std::log (magnitudes[static_cast<size_t> (k)]);

    if (std::isinf (a[0].real()))
        a[0] = -10.0f;

    if (std::isinf (a[half].real()))
        a[half] = -10.0f;

    forwardTransform (a, b);

    for (int k = half + 1; k < size; ++k)
        b[static_cast<size_t> (k)] = 0.0f;

    for (int k = 1; k < half; ++k)
        b[static_cast<size_t> (k)] = { b[static_cast<size_t> (k)].real() * 2.0f, b[static_cast<size_t> (k)].imag() * 2.0f };

    forwardTransform (b, a);

    // The minimum-phase spectrum is written over the phases as they are read:
    // bin k only needs its own phase, and the mirrored bins above the
    // Nyquist bin are never read.
    for (int k = 0; k < half; ++k)
    {
        const auto phase = -(a[static_cast<size_t> (k)].imag() * inverseSize);
        const auto magnitude = magnitudes[static_cast<size_t> (k)];
        a[static_cast<size_t> (k)] = { magnitude * std::cos (phase), magnitude * std::sin (phase) };

        if (k >= 1)
            a[static_cast<size_t> (size - k)] = std::conj (a[static_cast<size_t> (k)]);
    }

    a[half] = nyquist;

    // The phase was negated, so a forward transform acts as the inverse.
    forwardTransform (a, b);

    if (std::isnan (b[0].real() * inverseSize))
        return {};

    std::vector<float> response (static_cast<size_t> (length));

    for (int n = 0; n < length; ++n)
    {
        const auto sample = b[static_cast<size_t> (n)].real() * inverseSize;
        response[static_cast<size_t> (n)] = std::isfinite (sample) ? sample : 0.0f;
    }

    fadeOut (response);
    takePeak (response, normalise, peak);
    return response;
}

std::vector<float> ResponseSynthesis::linearPhase (const std::vector<float>& curve, int curveRate, int length, int sampleRate, bool normalise, float& peak)
{
    const auto* built = buildMagnitudes (curve, curveRate, length, sampleRate, peak);

    if (built == nullptr)
        return {};

    const auto& transform = *built;
    const auto size = static_cast<int> (magnitudes.size());
    auto& a = first;
    auto& b = second;

    // The zero-phase response of the same magnitudes: real and even, its
    // middle at sample 0 of the transform.
    for (int k = 0; k < size; ++k)
        a[static_cast<size_t> (k)] = magnitudes[static_cast<size_t> (k)];

    transform.perform (a.data(), b.data(), true);

    if (std::isnan (b[0].real()))
        return {};

    // Made causal by half the length: sample `middle` is the zero-phase
    // response's middle, and each side is the other mirrored, sample for
    // sample, so the response rings as long before its middle as after. Each
    // side's outer fifth fades out as the minimum-phase response's last
    // tenth does, to nothing at its outermost sample (of an even length, the
    // first has no mirror: it is 0).
    const auto middle = length / 2;
    const auto fadeStart = static_cast<int> (static_cast<double> (middle) * 0.8);
    const auto fadeLength = static_cast<float> (middle - fadeStart);
    std::vector<float> response (static_cast<size_t> (length));

    for (int k = 0; k <= middle; ++k)
    {
        const auto sample = b[static_cast<size_t> (k)].real();
        const auto factor = k == 0 ? 1.0f : k == middle ? 0.0f
                                        : k < fadeStart ? 1.0f
                                                        : fadeFactor (static_cast<float> (k - fadeStart) / fadeLength);
        const auto faded = (std::isfinite (sample) ? sample : 0.0f) * factor;

        if (middle + k < length)
            response[static_cast<size_t> (middle + k)] = faded;

        response[static_cast<size_t> (middle - k)] = faded;
    }

    takePeak (response, normalise, peak);
    return response;
}

} // namespace Quillmatch
