#include "convolver/StageLayout.h"

#include <algorithm>

namespace fftconvolver
{

static constexpr size_t growthFactor = 8;
static constexpr size_t largestBlockSize = 1024;

std::vector<StageSpec> planStages (size_t headBlockSize, size_t irLength)
{
    std::vector<StageSpec> specs;
    size_t blockSize = headBlockSize;
    size_t offset = 0;

    while (offset < irLength)
    {
        const auto nextBlockSize = blockSize * growthFactor;
        const auto isLast = nextBlockSize > largestBlockSize;
        const auto end = isLast ? irLength : std::min (irLength, nextBlockSize);

        StageSpec spec;
        spec.blockSize = blockSize;
        spec.responseOffset = offset;
        spec.responseLength = end - offset;

        // Half a block of phase puts each later stage's boundaries on odd multiples of half its
        // block size, which no other later stage shares, so no callback pays for two large
        // transforms at once.
        spec.initialFill = offset == 0 ? 0 : blockSize / 2;

        specs.push_back (spec);
        offset = end;
        blockSize = nextBlockSize;
    }

    return specs;
}

} // namespace fftconvolver
