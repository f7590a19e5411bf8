#pragma once

#include <vector>

// A signal's long-term power spectrum (Welch average, Hann window of size
// samples, a power of two: a larger one resolves the lowest bands), read as
// levels in dB over any span of frequencies: the power of the signal's
// samples in that span, whatever its length or rate.
class LongTermSpectrum
{
public:
    LongTermSpectrum (const std::vector<float>& signal, double sampleRate, int size = 16384);

    // The level of every bin from lowHz up to (not including) highHz.
    double levelDb (double lowHz, double highHz) const;

private:
    std::vector<double> power;
    double binHz;
};

// Long-term level in dB of each 1/3-octave band centred on
// 1000 x 2^(n/3) Hz for n = firstBand..lastBand.
std::vector<double> thirdOctaveLevels (const std::vector<float>& signal, double sampleRate, int firstBand, int lastBand, int size = 16384);
