#pragma once

#include <functional>
#include <vector>

// Reads an impulse response in 1/3 octaves: the points of the transform the
// band levels are read on (a response is zero-padded to them, and a curve
// read at their frequencies), and the bands centred on 1000 x 2^(n/3) Hz for
// n = firstBand..lastBand (25 Hz is band -16, 20 kHz band 13).
constexpr int bandOrder = 17;
constexpr int bandPoints = 1 << bandOrder;

// The mean power in each band, in dB, of the bins of a bandPoints-point
// transform at a rate.
std::vector<double> bandLevels (int rate, int firstBand, int lastBand, const std::function<double (int bin)>& powerAt);

// The band levels of a response: the power of its spectrum.
std::vector<double> responseBandLevels (const std::vector<float>& response, int rate, int firstBand, int lastBand);
