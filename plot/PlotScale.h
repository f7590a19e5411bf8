#pragma once

#include <cmath>

// The plot's axes: a logarithmic frequency axis from about 29.3 Hz at the
// left edge to 22 kHz at the right, and 20 dB every sixth of the height with
// 0 dB one sixth down from the top.
namespace PlotScale
{
constexpr float log10Of22k = 4.3424225f;

inline int nearest (float value)
{
    return static_cast<int> (std::lround (value));
}

inline int xForProportion (float t, int width)
{
    return nearest (t * static_cast<float> (width - 2) + 1.0f);
}

inline int xForFrequency (float hz, int width)
{
    return xForProportion ((std::log10 (hz) / log10Of22k - 0.3377311f) / 0.6622689f, width);
}

// The grid's 100 Hz, 1 kHz and 10 kHz lines.
inline int x100Hz (int width) { return xForProportion (0.18548559f, width); }
inline int x1kHz (int width) { return xForProportion (0.53320867f, width); }
inline int x10kHz (int width) { return xForProportion (0.8809318f, width); }

inline int zeroDbY (int height)
{
    return height / 6;
}

inline float yForLevel (float db, int height)
{
    return db / -120.0f * static_cast<float> (height) + static_cast<float> (zeroDbY (height));
}

// Levels in dB of linear values; a value without a level (an empty spectrum)
// goes far above the top edge.
constexpr float offScaleDb = 999999.0f;

inline float levelDb (float value)
{
    const auto db = static_cast<float> (20.0 * std::log10 (static_cast<double> (value) + 1e-8));
    return std::isfinite (db) ? db : offScaleDb;
}
} // namespace PlotScale
