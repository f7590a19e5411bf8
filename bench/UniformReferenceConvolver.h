#pragma once

#include "convolver/PartitionedStage.h"

#include <algorithm>
#include <cstddef>

/** The baseline FFTConvolver is measured against: the whole response in 64-sample partitions,
    rendered with zero latency at every call.

    It is built from the same stage as FFTConvolver's head, with the same transforms and spectral
    loops, so a difference between the two comes from the partition layout alone.
*/
class UniformReferenceConvolver
{
public:
    bool init (size_t, const float* ir, size_t irLength)
    {
        return stage.prepare (blockSize, ir, irLength, 0);
    }

    void process (const float* input, float* output, size_t length) noexcept
    {
        while (length > 0)
        {
            const auto fill = stage.getFill();
            const auto count = std::min (length, blockSize - fill);

            stage.write (input, count);
            stage.render();
            std::copy_n (stage.getOutput() + fill, count, output);

            if (stage.isBlockComplete())
            {
                stage.advance();
                stage.accumulateHistory (1, stage.getNumPartitions());
            }

            input += count;
            output += count;
            length -= count;
        }
    }

private:
    static constexpr size_t blockSize = 64;

    fftconvolver::PartitionedStage stage;
};
