#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <map>

// A curve as another program would read it back: dB by frequency.
using ReadCurve = std::map<double, double>;

// REW's text: lines starting with '*' are comments, then "frequency dB".
inline ReadCurve readRew (const juce::String& text)
{
    ReadCurve curve;
    juce::StringArray lines;
    lines.addLines (text);

    for (const auto& line : lines)
    {
        if (line.startsWithChar ('*') || line.trim().isEmpty())
            continue;

        const auto fields = juce::StringArray::fromTokens (line, " \t", "");
        EXPECT_EQ (fields.size(), 2) << line;
        curve[fields[0].getDoubleValue()] = fields[1].getDoubleValue();
    }

    return curve;
}

// The read curve between its points, on a log-frequency axis.
inline double dbAt (const ReadCurve& curve, double hz)
{
    const auto above = curve.lower_bound (hz);

    if (above == curve.begin())
        return above->second;

    if (above == curve.end())
        return std::prev (above)->second;

    const auto below = std::prev (above);
    const auto t = std::log (hz / below->first) / std::log (above->first / below->first);
    return below->second + t * (above->second - below->second);
}
