#pragma once

#include <vector>

// Long-term level in dB of each 1/3-octave band centred on
// 1000 x 2^(n/3) Hz for n = firstBand..lastBand (Welch average, Hann window
// of size samples, a power of two: a larger one resolves the lowest bands).
std::vector<double> thirdOctaveLevels (const std::vector<float>& signal, double sampleRate, int firstBand, int lastBand, int size = 16384);
