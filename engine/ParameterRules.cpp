#include "engine/ParameterRules.h"

#include "engine/ChannelPlan.h"
#include "engine/ResponsePhase.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Quillmatch
{
namespace
{
float powerOfTen (float x) noexcept
{
#if defined(__GLIBC__)
    return ::exp10f (x);
#elif defined(__APPLE__)
    return ::__exp10f (x);
#else
    return std::pow (10.0f, x);
#endif
}

constexpr float oneOver99 = 0.01010101f;
constexpr float oneThird = 0.33333334f;
constexpr float decibelFactor = 0.05f;
} // namespace

float lowCutHzFromNormalised (float v) noexcept
{
    return (powerOfTen (2.0f * v) - 1.0f) * oneOver99 * 980.0f + 20.0f;
}

float highCutHzFromNormalised (float v) noexcept
{
    return (std::exp2 (2.0f * v) - 1.0f) * oneThird * 22000.0f + 2000.0f;
}

int irLengthFromNormalised (float v) noexcept
{
    if (v < 0.25f)
        return 1024;
    if (v < 0.5f)
        return 2048;
    if (v < 0.75f)
        return 4096;
    return 8192;
}

int irSampleRateFromNormalised (float v) noexcept
{
    if (v < 0.25f)
        return 44100;
    if (v < 0.5f)
        return 48000;
    if (v < 0.75f)
        return 88200;
    return 96000;
}

float gainDbFromNormalised (float v) noexcept
{
    return static_cast<float> (120.0 * static_cast<double> (v) - 60.0);
}

float gainFactorFromNormalised (float v) noexcept
{
    return powerOfTen (gainDbFromNormalised (v) * decibelFactor);
}

bool switchFromNormalised (float v) noexcept
{
    return v >= 0.5f;
}

bool liveFromNormalised (float v) noexcept
{
    return v > 0.5f;
}

constexpr float shortestFollow = 2.0f;
constexpr float longestFollow = 60.0f;

float followSecondsFromNormalised (float v) noexcept
{
    if (v <= 0.0f)
        return 0.0f;

    return shortestFollow * std::pow (longestFollow / shortestFollow, std::min (v, 1.0f));
}

float followNormalisedFromSeconds (float seconds) noexcept
{
    if (! (seconds > 0.0f))
        return 0.0f;

    const auto v = std::log (seconds / shortestFollow) / std::log (longestFollow / shortestFollow);
    return std::clamp (std::round (v * 10000.0f) / 10000.0f, 0.0001f, 1.0f);
}

constexpr float largestLimitDb = 24.0f;

float limitDbFromNormalised (float v) noexcept
{
    // In steps of 0.1 dB, as the text shows it: a bound of 3 dB is exactly
    // the matcher's --max-boost 3, whatever the grid's rounding of 0.125.
    return v >= 1.0f ? std::numeric_limits<float>::infinity() : std::round (10.0f * largestLimitDb * std::max (v, 0.0f)) / 10.0f;
}

float ceilingForBoostDb (float db) noexcept
{
    return std::pow (10.0f, db * decibelFactor);
}

float floorForCutDb (float db) noexcept
{
    return std::pow (10.0f, -db * decibelFactor);
}

float samplerateValueForHostRate (double hostRate) noexcept
{
    if (hostRate == 48000.0)
        return 0.48f;
    if (hostRate == 88200.0)
        return 0.73f;
    if (hostRate == 96000.0)
        return 1.0f;
    return 0.0f;
}

// Each mode owns an equal share of the range, in the plans' order, and
// stands at the share's step: 0, 0.5 and 1 for three.
MatchMode matchModeFromNormalised (float v) noexcept
{
    constexpr auto count = channelPlans.size();

    for (size_t index = 0; index + 1 < count; ++index)
        if (v < static_cast<float> (index + 1) / static_cast<float> (count))
            return channelPlans[index].mode;

    return channelPlans[count - 1].mode;
}

ResponsePhase phaseFromNormalised (float v) noexcept
{
    return switchFromNormalised (v) ? ResponsePhase::linear : ResponsePhase::minimum;
}

float normalisedFromPhase (ResponsePhase phase) noexcept
{
    return phase == ResponsePhase::linear ? 1.0f : 0.0f;
}

float normalisedFromMatchMode (MatchMode mode) noexcept
{
    constexpr auto last = static_cast<float> (channelPlans.size() - 1);

    for (size_t index = 0; index < channelPlans.size(); ++index)
        if (channelPlans[index].mode == mode)
            return static_cast<float> (index) / last;

    return 0.0f;
}

} // namespace Quillmatch
