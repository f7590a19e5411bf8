/*
 * Turns a response into third-octave levels by transforming it once, then averaging bin power
 * between each band's edges; the averaging takes any power function, so a computed curve can be
 * read on the same bins.
 */
#include "ResponseBands.h"

#include "convolver/FftwPlanner.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <complex>

std::vector<double> bandLevels (int rate, int firstBand, int lastBand, const std::function<double (int bin)>& powerAt)
{
    std::vector<double> levels;

    for (int band = firstBand; band <= lastBand; ++band)
    {
        const auto centre = 1000.0 * std::pow (2.0, band / 3.0);
        // Rounding inwards keeps only bins inside the band's edges: at 48 kHz band 0 spans 890.9
        // to 1122.5 Hz, bins 2433 to 3065.
        const auto low = static_cast<int> (std::ceil (centre * std::pow (2.0, -1.0 / 6.0) * bandPoints / rate));
        const auto high = static_cast<int> (std::floor (centre * std::pow (2.0, 1.0 / 6.0) * bandPoints / rate));
        auto power = 0.0;

        for (int k = std::max (low, 1); k <= high; ++k)
            power += powerAt (k);

        // A band too narrow to hold a bin divides by 1, not 0, and gives minus infinity.
        levels.push_back (10.0 * std::log10 (power / std::max (1, high - low + 1)));
    }

    return levels;
}

std::vector<double> responseBandLevels (const std::vector<float>& response, int rate, int firstBand, int lastBand)
{
    // FFTW's planner isn't thread-safe by default, so this precedes constructing the transform.
    fftconvolver::makeFftwPlannerThreadSafe();
    const juce::dsp::FFT transform (bandOrder);
    std::vector<std::complex<float>> input (bandPoints), spectrum (bandPoints);

    // Samples past bandPoints are ignored.
    for (size_t n = 0; n < std::min (response.size(), input.size()); ++n)
        input[n] = response[n];

    transform.perform (input.data(), spectrum.data(), false);
    // The forward transform is unscaled, so a unit impulse reads 0 dB in every band that holds a
    // bin.
    return bandLevels (rate, firstBand, lastBand, [&spectrum] (int k)
                       { return std::norm (std::complex<double> (spectrum[static_cast<size_t> (k)])); });
}
