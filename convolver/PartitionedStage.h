#pragma once

#include "convolver/FftwBuffer.h"
#include "convolver/RealFftPlans.h"

#include <cstddef>

namespace fftconvolver
{

/** One uniformly partitioned overlap-save stage: a frequency-domain delay line of input block
    spectra, convolved with consecutive response partitions of the stage's block size.

    The spectrum of the newest block meets the first partition in render(); the older blocks meet
    the remaining partitions through accumulateHistory(), which the owner may call in as many
    pieces as it likes between two blocks. That split is what lets the head stage render a
    partly filled block at every call, and lets larger stages spread their work over time.
*/
class PartitionedStage
{
public:
    /** Allocates everything and transforms the response, cut into partitions of blockSize.

        initialFill is how much of the first block counts as already elapsed (silence), which
        sets where this stage's block boundaries fall in the stream. Returns false for an empty
        response, an initialFill that is not below blockSize, or when planning or allocation fails.
    */
    bool prepare (size_t blockSize, const float* response, size_t responseLength, size_t initialFill);

    void reset() noexcept;

    size_t getBlockSize() const noexcept { return blockSize; }
    size_t getNumPartitions() const noexcept { return numPartitions; }
    size_t getFill() const noexcept { return fill; }
    bool isBlockComplete() const noexcept { return fill == blockSize; }

    /** Appends samples to the current block; count must fit in the room left in it. */
    void write (const float* input, size_t count) noexcept;

    /** Convolves the current block as written so far with the first partition, adds the
        accumulated history and transforms back. The output is exact up to the fill; the
        delay line keeps the spectrum of the block once it is complete.
    */
    void render() noexcept;

    /** The last rendered block: entry i belongs to block position i. */
    const float* getOutput() const noexcept { return rendered + blockSize; }

    /** Moves the completed block into the delay line and starts an empty block and history. */
    void advance() noexcept;

    /** Adds partitions [first, end) applied to the blocks before the current one to the history
        that the next render() uses. Partition 0 is render()'s own and is not allowed here.
    */
    void accumulateHistory (size_t first, size_t end) noexcept;

private:
    float* realPart (float* spectra, size_t index) const noexcept { return spectra + index * 2 * binStride; }
    float* imagPart (float* spectra, size_t index) const noexcept { return realPart (spectra, index) + binStride; }

    RealFftPlans plans;
    FftwBuffer storage;

    size_t blockSize = 0;
    size_t binStride = 0;
    size_t numPartitions = 0;
    size_t initialFill = 0;
    size_t fill = 0;
    size_t newestSlot = 0;

    float* partitions = nullptr;
    float* delayLine = nullptr;
    float* history = nullptr;
    float* mixed = nullptr;
    float* bins = nullptr;
    float* window = nullptr;
    float* rendered = nullptr;
};

} // namespace fftconvolver
