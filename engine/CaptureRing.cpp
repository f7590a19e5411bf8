#include "engine/CaptureRing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Quillmatch
{
namespace
{
constexpr std::uint64_t ringMask = CaptureRing::ringSize - 1;
constexpr auto noLimit = std::numeric_limits<std::uint64_t>::max();
} // namespace

void CaptureRing::write (const float* input, int numSamples, int& position, float& power, std::uint32_t stamp, int windowSize, int hop) noexcept
{
    windowSize = std::clamp (windowSize, 1, maxFftSize);
    hop = std::clamp (hop, 1, windowSize);
    position = std::clamp (position, 0, windowSize - 1);

    const auto done = taken.load (std::memory_order_acquire);
    auto published = completed.load (std::memory_order_relaxed);

    // Writing at `limit` would reach the oldest window still waiting. Only
    // the worker moves `taken`, and only forwards, so the limit seen here
    // holds for the whole block.
    auto limit = done == published ? noLimit : waiting[done % maxWaiting].start + ringSize;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = std::isfinite (input[i]) ? input[i] : 0.0f;
        power = power * 0.999f + x * x * 0.001f;

        if (written >= limit)
        {
            position = 0;
            continue;
        }

        samples[static_cast<size_t> (written & ringMask)] = x;
        ++written;

        if (++position < windowSize)
            continue;

        position -= hop;

        if (published - done >= static_cast<std::uint32_t> (maxWaiting))
            continue;

        const auto start = written - windowSize;
        waiting[published % maxWaiting] = { start, power, stamp, windowSize };
        completed.store (++published, std::memory_order_release);
        limit = std::min (limit, start + ringSize);
    }
}

float* CaptureRing::take() noexcept
{
    const auto next = taken.load (std::memory_order_relaxed);

    if (next == completed.load (std::memory_order_acquire))
        return nullptr;

    const auto& window = waiting[next % maxWaiting];
    const auto first = static_cast<size_t> (window.start & ringMask);
    const auto size = static_cast<size_t> (window.size);
    const auto beforeWrap = std::min (size, samples.size() - first);

    std::copy_n (samples.begin() + static_cast<std::ptrdiff_t> (first), beforeWrap, held.begin());
    std::copy_n (samples.begin(), size - beforeWrap, held.begin() + static_cast<std::ptrdiff_t> (beforeWrap));
    heldStamp = window.stamp;
    heldSize = window.size;
    heldPower = window.power;

    taken.store (next + 1, std::memory_order_release);
    return held.data();
}

bool CaptureRing::isReady() const noexcept
{
    return taken.load (std::memory_order_acquire) != completed.load (std::memory_order_acquire);
}

} // namespace Quillmatch
