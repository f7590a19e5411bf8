#include "engine/CorrectionPlayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace Quillmatch
{
namespace
{
// The farthest Level Match trims the correction, either way: the curve is
// already scaled by the spectra's estimate, and the trim only mends what
// that missed.
constexpr double largestTrim = 4.0;

// The blocks both loudnesses need before they move the trim: three seconds.
// Until then, and after a new correction starts, the trim holds where it
// is.
constexpr int blocksBeforeTrimming = 30;
} // namespace

// Level Match as it is heard: the dry signal (left and right hold it, as late
// as the output) and the active pair's correction are measured alike, and
// both pairs' outputs are trimmed towards the gain that gives the correction
// the dry signal's loudness. Off, the trim returns to 1 as smoothly and
// nothing is measured.
void CorrectionPlayer::trimToDryLoudness (const float* left, const float* right, int numSamples) noexcept
{
    auto goal = 1.0f;

    if (std::exchange (levelMeasureStale, false))
    {
        dryLoudness.reset();
        correctedLoudness.reset();
    }

    if (matchesLevel)
    {
        dryLoudness.add (left, right, numSamples);
        correctedLoudness.add (activeOutput.data(), right != nullptr ? activeRightOutput.data() : nullptr, numSamples);
        const auto dry = dryLoudness.meanPower();
        const auto corrected = correctedLoudness.meanPower();
        const auto measured = dryLoudness.blocksMeasured() >= blocksBeforeTrimming && correctedLoudness.blocksMeasured() >= blocksBeforeTrimming;
        goal = measured && dry > 0.0 && corrected > 0.0 ? static_cast<float> (std::clamp (std::sqrt (dry / corrected), 1.0 / largestTrim, largestTrim)) : levelTrim;
    }

    // The outputs of this block: each pair's, on one channel or two.
    std::array<float*, 4> outputs {};
    auto count = 0;
    outputs[static_cast<size_t> (count++)] = activeOutput.data();

    if (right != nullptr)
        outputs[static_cast<size_t> (count++)] = activeRightOutput.data();

    if (incoming != nullptr)
    {
        outputs[static_cast<size_t> (count++)] = incomingOutput.data();

        if (right != nullptr)
            outputs[static_cast<size_t> (count++)] = incomingRightOutput.data();
    }

    auto trim = levelTrim;

    for (int i = 0; i < numSamples; ++i)
    {
        trim += (goal - trim) * trimSmoothing;

        for (int output = 0; output < count; ++output)
            outputs[static_cast<size_t> (output)][i] *= trim;
    }

    levelTrim = ! matchesLevel && std::abs (trim - 1.0f) < 1e-4f ? 1.0f : trim;
    publishedTrim.store (levelTrim, std::memory_order_relaxed);
}

} // namespace Quillmatch
