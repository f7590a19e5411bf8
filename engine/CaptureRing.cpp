#include "engine/CaptureRing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace Quillmatch
{
namespace
{
constexpr auto noLimit = std::numeric_limits<std::uint64_t>::max();
} // namespace

int CaptureRing::spanFor (int windowSize, int hop) noexcept
{
    const auto wanted = static_cast<unsigned> (windowSize) + static_cast<unsigned> (maxWaiting - 1) * static_cast<unsigned> (hop);
    return static_cast<int> (std::min (std::bit_ceil (wanted), static_cast<unsigned> (ringSize)));
}

void CaptureRing::write (const float* input, int numSamples, int& position, float& power, std::uint32_t stamp, int windowSize, int hop) noexcept
{
    windowSize = std::clamp (windowSize, 1, maxFftSize);
    hop = std::clamp (hop, 1, windowSize);
    position = std::clamp (position, 0, windowSize - 1);

    const auto done = taken.load (std::memory_order_acquire);
    auto published = completed.load (std::memory_order_relaxed);

    // Windows of another span (a new rate) lie elsewhere in the ring: the
    // capture waits until the worker has taken every one of them, so that
    // none is written over while it waits or is copied.
    if (const auto wanted = spanFor (windowSize, hop); wanted != span)
    {
        position = 0;

        if (done != published)
            return;

        span = wanted;
    }

    const auto ringMask = static_cast<std::uint64_t> (span) - 1;

    // Writing at `limit` would reach the oldest window still waiting. Only
    // the worker moves `taken`, and only forwards, so the limit seen here
    // holds for the whole block.
    auto limit = done == published ? noLimit : waiting[done % maxWaiting].start + static_cast<std::uint64_t> (span);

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
        waiting[published % maxWaiting] = { start, power, stamp, windowSize, span };
        completed.store (++published, std::memory_order_release);
        limit = std::min (limit, start + static_cast<std::uint64_t> (span));
    }
}

float* CaptureRing::take() noexcept
{
    const auto next = taken.load (std::memory_order_relaxed);

    if (next == completed.load (std::memory_order_acquire))
        return nullptr;

    const auto& window = waiting[next % maxWaiting];
    const auto windowSpan = static_cast<size_t> (window.span);
    const auto first = static_cast<size_t> (window.start & (windowSpan - 1));
    const auto size = static_cast<size_t> (window.size);
    const auto beforeWrap = std::min (size, windowSpan - first);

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

float CaptureRing::takenLevelDb() const noexcept
{
    return 20.0f * std::log10 (std::sqrt (heldPower));
}

} // namespace Quillmatch
