#include "cli/CorrectionLimits.h"

#include "cli/BinFrequency.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float warnBeyondDb = 24.0f;
} // namespace

void setCorrectionLimits (Quillmatch::MatchingCore& engine, std::optional<float> maxBoostDb, std::optional<float> maxCutDb)
{
    if (maxBoostDb.has_value())
        engine.curveCeiling.store (Quillmatch::ceilingForBoostDb (*maxBoostDb));

    if (maxCutDb.has_value())
        engine.curveFloor.store (Quillmatch::floorForCutDb (*maxCutDb));
}

juce::String extremeCorrectionWarning (Quillmatch::MatchingCore& engine, int correctionIndex)
{
    const auto snapshot = engine.takeSnapshot (correctionIndex);
    const auto rate = static_cast<double> (snapshot.hostSampleRate);
    const auto& curve = snapshot.deltaResponse;

    if (! snapshot.deltaValid || rate <= 0.0)
        return {};

    const auto first = std::max (1, static_cast<int> (std::ceil (hzToBin (20.0, rate))));
    const auto last = std::min (static_cast<int> (curve.size()) / 2 - 1, static_cast<int> (hzToBin (20000.0, rate)));
    auto extreme = first;

    if (first > last)
        return {};

    for (int bin = first; bin <= last; ++bin)
        if (std::abs (std::log (curve[static_cast<size_t> (bin)])) > std::abs (std::log (curve[static_cast<size_t> (extreme)])))
            extreme = bin;

    const auto db = juce::Decibels::gainToDecibels (curve[static_cast<size_t> (extreme)], -1000.0f);

    if (std::abs (db) <= warnBeyondDb)
        return {};

    const auto hz = juce::String (juce::roundToInt (binToHz (extreme, rate)));
    const auto boost = db > 0.0f;
    return juce::String ("the correction ") + (boost ? "boosts by +" : "cuts by ") + juce::String (std::abs (db), 1) + " dB at " + hz + " Hz; "
           + (boost ? "--max-boost DB" : "--max-cut DB") + " limits it (or --lows and --highs fade the correction at the extremes)";
}
