#pragma once

#include "convolver/PartitionedStage.h"

#include <cstddef>
#include <vector>

namespace fftconvolver
{

/** Zero-latency convolution of an audio stream with a finite impulse response, for use on the
    audio thread.

    The response is split into a head stage with small blocks, rendered at every call from the
    partly filled current block, and one or more stages with larger blocks that only work at
    their own block boundaries (see planStages()). Their history sums are spread over the head
    blocks in between, so a call costs little more than the largest stage's pair of transforms.

    init() does all allocation and planning; process() and reset() allocate, free and lock
    nothing. One instance keeps the history of one channel.
*/
class FFTConvolver
{
public:
    FFTConvolver() = default;

    /** Prepares the convolution with blockSize rounded up to a power of two (at least 16) as
        the head block size. Returns false, and leaves a convolver that outputs silence, for a
        zero or larger than 65536 block size, a missing response or a failed allocation. An
        empty response is valid and gives silence. Any earlier history is dropped.
    */
    bool init (size_t blockSize, const float* ir, size_t irLength);

    /** Writes the convolution of everything passed in so far for the length newest samples.
        Any length is fine; input and output must not overlap.
    */
    void process (const float* input, float* output, size_t length) noexcept;

    /** Forgets the input history, keeping the response. */
    void reset() noexcept;

    /** The number of samples after which the pattern of work per call repeats (the largest
        stage's block size): two convolvers whose streams started half of it apart never do their
        costliest work in the same call. 1 when not initialised.
    */
    size_t getCycleLength() const noexcept { return stages.empty() ? 1 : stages.back().getBlockSize(); }

private:
    void finishHeadBlock() noexcept;

    // The head stage comes first.
    std::vector<PartitionedStage> stages;
};

} // namespace fftconvolver
