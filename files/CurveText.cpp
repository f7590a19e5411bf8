/*
 * Turns a list of curve points into three text layouts, one line or entry per point in the order
 * given. Every number goes through the same rounding helper, so the layouts differ in decimals,
 * separators and header.
 */
#include "files/CurveText.h"

#include <cmath>

namespace CurveText
{
namespace
{
juce::String number (double value, int decimals)
{
    // Adding 0.0 turns a rounded -0.0 into 0.0.
    const auto scale = std::pow (10.0, decimals);
    // With one decimal, -0.04 scales to -0.4, rounds to -0.0 and comes out as "0.0" instead of
    // "-0.0".
    return juce::String (std::round (value * scale) / scale + 0.0, decimals);
}
} // namespace

juce::String rew (const std::vector<Quillmatch::CurvePoint>& points)
{
    juce::String text ("* Quillmatch correction curve\n* Freq(Hz) Gain(dB)\n");

    for (const auto& point : points)
        text << number (point.hz, 3) << " " << number (point.db, 3) << "\n";

    return text;
}

juce::String csv (const std::vector<Quillmatch::CurvePoint>& points)
{
    juce::String text ("frequency,raw\n");

    for (const auto& point : points)
        text << number (point.hz, 2) << "," << number (point.db, 2) << "\n";

    return text;
}

juce::String graphicEq (const std::vector<Quillmatch::CurvePoint>& points)
{
    juce::StringArray entries;

    for (const auto& point : points)
        entries.add (number (point.hz, 1) + " " + number (point.db, 1));

    // The separator stands only between entries, so none trails the last point.
    return "GraphicEQ: " + entries.joinIntoString ("; ") + "\n";
}
} // namespace CurveText
