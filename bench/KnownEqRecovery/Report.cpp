#include "Report.h"

#include "ThirdOctaveBands.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace KnownEqRecovery
{
namespace
{
std::string joined (const std::vector<std::string>& words)
{
    std::string text;

    for (const auto& word : words)
        text += (text.empty() ? "" : " ") + word;

    return text;
}
} // namespace

void printHeading (const std::vector<std::string>& matcherOptions)
{
    std::printf ("known-EQ recovery, matcher options: %s\n\n", matcherOptions.empty() ? "(defaults)" : joined (matcherOptions).c_str());
}

void printFiles (const std::vector<Recovery>& recoveries)
{
    std::printf ("%-24s %-5s %12s %12s %10s\n", "track", "curve", "median |r|", "worst |r|", "worst at");

    for (const auto& recovery : recoveries)
        std::printf ("%-24s %-5s %9.2f dB %9.2f dB %10s\n", recovery.track.c_str(), recovery.curve.c_str(), medianMagnitude (recovery.residuals),
                     recovery.worstMagnitude(), bandName (bandNumber (recovery.worstBand())).c_str());
}

void printBands (const std::vector<Recovery>& recoveries)
{
    std::printf ("\nresidual per band, dB (matched - target, mean removed)\n%-10s", "band");

    // Columns are nine characters wide, so a file goes by the first seven
    // letters of its track and its curve.
    for (const auto& recovery : recoveries)
        std::printf (" %9.9s", (recovery.track.substr (0, 7) + "/" + recovery.curve).c_str());

    std::printf ("\n");

    for (size_t band = 0; band < (size_t) bandCount; ++band)
    {
        std::printf ("%-10s", bandName (bandNumber (band)).c_str());

        for (const auto& recovery : recoveries)
            std::printf (" %+9.2f", recovery.residuals[band]);

        std::printf ("\n");
    }
}

void printSummary (const std::vector<Recovery>& recoveries)
{
    std::vector<double> pooled;
    std::map<size_t, int> worstBandCounts;

    for (const auto& recovery : recoveries)
    {
        pooled.insert (pooled.end(), recovery.residuals.begin(), recovery.residuals.end());
        ++worstBandCounts[recovery.worstBand()];
    }

    const auto& worst = *std::max_element (recoveries.begin(), recoveries.end(), [] (const Recovery& x, const Recovery& y)
                                           { return x.worstMagnitude() < y.worstMagnitude(); });

    std::printf ("\nsummary over %zu files, %d bands each\n", recoveries.size(), bandCount);
    std::printf ("  median |r| pooled  %.2f dB\n", medianMagnitude (pooled));
    std::printf ("  worst band         %.2f dB (%+.2f) at %s in %s, curve %s\n", worst.worstMagnitude(), worst.residuals[worst.worstBand()],
                 bandName (bandNumber (worst.worstBand())).c_str(), worst.track.c_str(), worst.curve.c_str());
    std::printf ("  files whose worst band is\n");

    for (const auto& [band, count] : worstBandCounts)
        std::printf ("    %-10s %d\n", bandName (bandNumber (band)).c_str(), count);
}
} // namespace KnownEqRecovery
