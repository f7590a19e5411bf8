#include "cli/CurveReport.h"

#include "engine/CurvePoints.h"

#include <cmath>

namespace
{
// The nominal names of the bands centred on 1000 x 2^(n/3) Hz, n = -17..13.
constexpr const char* nominalCentres[] = {
    "20",
    "25",
    "31.5",
    "40",
    "50",
    "63",
    "80",
    "100",
    "125",
    "160",
    "200",
    "250",
    "315",
    "400",
    "500",
    "630",
    "800",
    "1000",
    "1250",
    "1600",
    "2000",
    "2500",
    "3150",
    "4000",
    "5000",
    "6300",
    "8000",
    "10000",
    "12500",
    "16000",
    "20000",
};
constexpr int firstBand = -17;

juce::String decibelText (double db)
{
    if (std::isnan (db))
        return "nan";

    if (std::isinf (db))
        return db < 0.0 ? "-inf" : "+inf";

    // Adding 0.0 turns a rounded -0.0 into 0.0.
    const auto tenths = std::round (db * 10.0) / 10.0 + 0.0;
    return (tenths >= 0.0 ? "+" : "") + juce::String (tenths, 1);
}
} // namespace

juce::String curveReport (const Quillmatch::EngineSnapshot& snapshot)
{
    juce::String report ("Correction at 1/3-octave centres\n");
    const auto nyquist = 0.5 * snapshot.hostSampleRate;
    auto band = firstBand;

    for (const auto* name : nominalCentres)
    {
        const auto hz = 1000.0 * std::pow (2.0, band++ / 3.0);

        if (hz >= nyquist)
            break;

        const auto db = 20.0 * std::log10 (Quillmatch::curveGainAt (snapshot.deltaResponse, snapshot.hostSampleRate, hz));
        report << (juce::String (name) + " Hz").paddedLeft (' ', 8) << decibelText (db).paddedLeft (' ', 8) << " dB\n";
    }

    return report;
}
