#include "Recovery.h"

#include "Audio.h"
#include "BandPowers.h"
#include "KnownCurves.h"
#include "MatcherRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace KnownEqRecovery
{
namespace fs = std::filesystem;

size_t Recovery::worstBand() const
{
    const auto worst = std::max_element (residuals.begin(), residuals.end(), [] (double x, double y)
                                         { return std::abs (x) < std::abs (y); });
    return (size_t) (worst - residuals.begin());
}

double Recovery::worstMagnitude() const { return std::abs (residuals[worstBand()]); }

double medianMagnitude (std::vector<double> values)
{
    for (auto& value : values)
        value = std::abs (value);

    std::sort (values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

std::vector<Recovery> measureTrack (const fs::path& track, const std::string& matcher, const std::vector<std::string>& extraOptions, const fs::path& folder)
{
    const auto source = readExcerpt (track);
    writeFloatWav (folder / "source.wav", source);
    std::vector<Recovery> recoveries;

    for (const auto& curve : knownCurves())
    {
        std::fprintf (stderr, "matching %s, curve %s\n", track.stem().c_str(), curve.name.c_str());
        writeFloatWav (folder / "target.wav", applyCurve (source, curve));

        // A matched file left by the last curve must not pass for this one's.
        fs::remove (folder / "matched.wav");

        try
        {
            runMatcher (matcher, extraOptions, folder);
        }
        catch (const std::exception& failure)
        {
            throw std::runtime_error (track.string() + ", curve " + curve.name + ": " + failure.what());
        }

        // The target is measured as the matcher read it, in float, so that a
        // perfect match scores exactly zero.
        const auto matched = bandPowers (readWhole (folder / "matched.wav"));
        const auto target = bandPowers (readWhole (folder / "target.wav"));
        recoveries.push_back ({ track.stem().string(), curve.name, levelFreeResiduals (matched, target) });
    }

    return recoveries;
}
} // namespace KnownEqRecovery
