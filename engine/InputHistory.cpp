#include "engine/InputHistory.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Quillmatch
{

void InputHistory::write (const float* left, const float* right, int numSamples) noexcept
{
    const auto start = written.load (std::memory_order_relaxed);
    const float* inputs[] = { left, right };

    for (size_t channel = 0; channel < numChannels; ++channel)
    {
        auto& ring = rings[channel];
        const auto* input = inputs[channel];

        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = input[i];
            std::atomic_ref<float> (ring[(start + static_cast<std::uint64_t> (i)) & mask]).store (std::isfinite (x) ? x : 0.0f, std::memory_order_relaxed);
        }
    }

    written.store (start + static_cast<std::uint64_t> (numSamples), std::memory_order_release);
}

const float* InputHistory::span (int channel, std::uint64_t from, int maxCount, int& count) const noexcept
{
    const auto offset = static_cast<int> (from & mask);
    count = std::min (maxCount, capacity - offset);
    return rings[static_cast<size_t> (channel)].data() + offset;
}

void InputHistory::copy (int channel, std::uint64_t from, int count, float* destination) const noexcept
{
    auto& ring = const_cast<std::array<float, capacity>&> (rings[static_cast<size_t> (channel)]);

    for (int i = 0; i < count; ++i)
        destination[i] = std::atomic_ref<float> (ring[(from + static_cast<std::uint64_t> (i)) & mask]).load (std::memory_order_relaxed);
}

} // namespace Quillmatch
