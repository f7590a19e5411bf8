#pragma once

#include "Audio.h"

#include <vector>

namespace KnownEqRecovery
{
// Long-term power per 1/3-octave band, lowest band first: a Welch average of
// Hann-windowed periodograms of 65536 samples with half overlap, the
// channels' powers summed. Only differences between two files' bands are
// read, so the spectrum's absolute scale is left alone.
std::vector<double> bandPowers (const Audio& audio);

// Matched minus target per band in dB, less their mean: a match that is
// right but for its loudness leaves all zeros.
std::vector<double> levelFreeResiduals (const std::vector<double>& matched, const std::vector<double>& target);
} // namespace KnownEqRecovery
