#pragma once

#include <cstddef>
#include <string>

namespace KnownEqRecovery
{
// 1/3-octave bands are numbered n, centred at 1000 * 2^(n/3) Hz: n = -14 is
// the 40 Hz band and n = 12 the 16 kHz band.
constexpr int lowestBand = -14;
constexpr int highestBand = 12;
constexpr int bandCount = highestBand - lowestBand + 1;

double bandCentre (int band);

// The name a band goes by: base-two centres sit within 1% of the preferred
// numbers of the base-ten series (1, 1.25, 1.6 ... 8 in each decade), and
// those are what people read, so 39.4 Hz shows as 40 Hz.
std::string bandName (int band);

// Band lists are indexed from the lowest band.
int bandNumber (size_t index);
} // namespace KnownEqRecovery
