#pragma once

#include <array>

namespace Quillmatch
{

// A long-term spectrum: the sum of per-window linear magnitudes and the number
// of windows summed. The average is magnitudes / blocksProcessed; a count of 0
// means the side is empty.
struct FrequencyResponse
{
    static constexpr int size = 16384;

    std::array<float, size> magnitudes {};
    int blocksProcessed = 0;

    void clear() noexcept
    {
        magnitudes.fill (0.0f);
        blocksProcessed = 0;
    }
};

} // namespace Quillmatch
