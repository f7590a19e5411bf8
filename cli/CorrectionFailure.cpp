#include "cli/CorrectionFailure.h"

#include "cli/BinFrequency.h"

#include <algorithm>
#include <cmath>

namespace
{
bool isFinite (const Quillmatch::FrequencyResponse& response)
{
    return std::all_of (response.magnitudes.begin(), response.magnitudes.end(), [] (float v)
                        { return std::isfinite (v); });
}
} // namespace

juce::String correctionFailure (Quillmatch::MatchingCore& engine, int correctionIndex)
{
    const auto snapshot = engine.takeSnapshot (correctionIndex);
    const auto hostRate = snapshot.hostSampleRate;

    for (const auto& [side, response] : { std::pair { "target", &snapshot.target }, std::pair { "source", &snapshot.source } })
        if (! isFinite (*response))
            return juce::String ("the ") + side + "'s spectrum is too large to compute with (its samples reach far beyond full scale): lower its level and try again";

    // A bin of infinite gain is one where the source is silent; one of no
    // gain at all, one where the target is (the curve fades to 1, never 0).
    const auto& curve = snapshot.deltaResponse;
    const auto half = static_cast<std::ptrdiff_t> (curve.size() / 2);
    const auto first = std::find_if (curve.begin() + 1, curve.begin() + half, [] (float v)
                                     { return ! std::isfinite (v) || v <= 0.0f; });

    if (first == curve.begin() + half)
        return "the correction has no usable shape";

    const auto hz = binToHz (static_cast<double> (first - curve.begin()), hostRate);
    const auto at = "at " + juce::String (juce::roundToInt (hz)) + " Hz ";
    const auto fade = hz < 1000.0 ? juce::String ("fade the correction in above that frequency with --lows")
                                  : juce::String ("fade the correction out below that frequency with --highs");

    if (std::isnan (*first))
        return at + "neither the target nor the source holds any sound, so there is nothing to match there; " + fade;

    const auto silent = std::isfinite (*first) ? juce::String ("target") : juce::String ("source");
    const auto other = silent == "target" ? "source" : "target";
    return at + "the " + silent + " holds no sound where the " + other + " does, so no gain could match them; use a " + silent
           + " with sound there, or " + fade;
}
