/*
 * Turns a signal into one averaged power value per frequency bin, then reads levels as sums of
 * those bins, so several bands can be measured from a single analysis.
 */
#include "BandLevels.h"

#include "convolver/FftwPlanner.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <complex>

LongTermSpectrum::LongTermSpectrum (const std::vector<float>& signal, double sampleRate, int size)
    : power (static_cast<size_t> (size / 2 + 1)), binHz (sampleRate / size)
{
    const auto hop = static_cast<size_t> (size / 2);
    std::vector<std::complex<float>> frame (static_cast<size_t> (size));
    std::vector<std::complex<float>> spectrum (static_cast<size_t> (size));
    fftconvolver::makeFftwPlannerThreadSafe();
    // The transform takes its size as a power of two: 16384 gives order 14.
    const juce::dsp::FFT transform (juce::roundToInt (std::log2 (size)));
    double windowPower = 0.0;
    int frames = 0;

    // Frames overlap by half, and a tail too short for a whole frame is left out. A signal shorter
    // than size yields no frame, so the power stays zero and levels come out as minus infinity.
    for (size_t start = 0; start + static_cast<size_t> (size) <= signal.size(); start += hop)
    {
        // Starts again for each frame because the scale multiplies by the frame count itself.
        windowPower = 0.0;

        for (int i = 0; i < size; ++i)
        {
            const auto hann = 0.5f - 0.5f * std::cos (2.0f * 3.14159265f * static_cast<float> (i) / static_cast<float> (size));
            frame[static_cast<size_t> (i)] = signal[start + static_cast<size_t> (i)] * hann;
            windowPower += static_cast<double> (hann) * hann;
        }

        transform.perform (frame.data(), spectrum.data(), false);

        for (size_t k = 0; k < power.size(); ++k)
            power[k] += std::norm (std::complex<double> (spectrum[k]));

        ++frames;
    }

    // Both halves of the spectrum, per frame, as the samples' power.
    const auto scale = frames > 0 ? 2.0 / (frames * size * windowPower) : 0.0;

    for (auto& bin : power)
        bin *= scale;
}

double LongTermSpectrum::levelDb (double lowHz, double highHz) const
{
    double sum = 0.0;

    // Bin 0, the constant offset, is left out of every level.
    for (size_t k = 1; k < power.size(); ++k)
    {
        const auto hz = static_cast<double> (k) * binHz;

        if (hz >= lowHz && hz < highHz)
            sum += power[k];
    }

    return 10.0 * std::log10 (sum);
}

std::vector<double> thirdOctaveLevels (const std::vector<float>& signal, double sampleRate, int firstBand, int lastBand, int size)
{
    const LongTermSpectrum spectrum (signal, sampleRate, size);
    std::vector<double> levels;

    for (int band = firstBand; band <= lastBand; ++band)
    {
        const auto centre = 1000.0 * std::pow (2.0, band / 3.0);
        // Each band reaches a sixth of an octave either side of its centre: band 0 runs from about
        // 891 to 1122 Hz.
        levels.push_back (spectrum.levelDb (centre * std::pow (2.0, -1.0 / 6.0), centre * std::pow (2.0, 1.0 / 6.0)));
    }

    return levels;
}
