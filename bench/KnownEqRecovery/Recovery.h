#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace KnownEqRecovery
{
// How closely one match undid one curve on one track: the level-free
// residual per band, lowest band first.
struct Recovery
{
    std::string track, curve;
    std::vector<double> residuals;

    size_t worstBand() const;
    double worstMagnitude() const;
};

double medianMagnitude (std::vector<double> values);

// The track's excerpt through every known curve in turn, each matched back
// in folder, which holds the files of one match at a time.
std::vector<Recovery> measureTrack (const std::filesystem::path& track, const std::string& matcher, const std::vector<std::string>& extraOptions, const std::filesystem::path& folder);
} // namespace KnownEqRecovery
