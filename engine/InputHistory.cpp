#include "engine/InputHistory.h"

#include <algorithm>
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
            ring[(start + static_cast<std::uint64_t> (i)) & mask] = std::isfinite (x) ? x : 0.0f;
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

} // namespace Quillmatch
