#include "convolver/PartitionedStage.h"

#include "convolver/SpectrumMath.h"

#include <algorithm>
#include <cstring>

namespace fftconvolver
{

bool PartitionedStage::prepare (size_t newBlockSize, const float* response, size_t responseLength, size_t newInitialFill)
{
    if (newBlockSize == 0 || responseLength == 0 || newInitialFill >= newBlockSize)
        return false;

    const auto fftSize = 2 * newBlockSize;
    plans = getRealFftPlans (fftSize);

    if (! plans.isValid())
        return false;

    blockSize = newBlockSize;
    binStride = spectrum::paddedLength (blockSize + 1);
    numPartitions = (responseLength + blockSize - 1) / blockSize;
    initialFill = newInitialFill;

    const auto spectrumFloats = 2 * binStride;
    const auto total = (2 * numPartitions + 3) * spectrumFloats + 2 * fftSize;

    storage = FftwBuffer (total);

    if (storage.isEmpty())
        return false;

    partitions = storage.get();
    delayLine = partitions + numPartitions * spectrumFloats;
    history = delayLine + numPartitions * spectrumFloats;
    mixed = history + spectrumFloats;
    bins = mixed + spectrumFloats;
    window = bins + spectrumFloats;
    rendered = window + fftSize;

    // The inverse transform is unnormalised; folding its 1 / fftSize into the partitions saves a
    // pass over every rendered block.
    const auto scale = 1.0f / static_cast<float> (fftSize);

    for (size_t p = 0; p < numPartitions; ++p)
    {
        const auto offset = p * blockSize;
        const auto count = std::min (blockSize, responseLength - offset);

        std::fill_n (window, fftSize, 0.0f);
        std::copy_n (response + offset, count, window);
        fftwf_execute_dft_r2c (plans.forward, window, reinterpret_cast<fftwf_complex*> (bins));
        spectrum::deinterleave (realPart (partitions, p), imagPart (partitions, p), bins, binStride);

        std::transform (realPart (partitions, p), realPart (partitions, p) + spectrumFloats,
                        realPart (partitions, p), [scale] (float x)
                        { return x * scale; });
    }

    reset();
    return true;
}

void PartitionedStage::reset() noexcept
{
    const auto spectrumFloats = 2 * binStride;

    // All storage after the partitions is stream state, laid out contiguously by prepare().
    std::fill_n (delayLine, (numPartitions + 3) * spectrumFloats + 4 * blockSize, 0.0f);
    fill = initialFill;
    newestSlot = 0;
}

void PartitionedStage::write (const float* input, size_t count) noexcept
{
    std::memcpy (window + blockSize + fill, input, count * sizeof (float));
    fill += count;
}

void PartitionedStage::render() noexcept
{
    fftwf_execute_dft_r2c (plans.forward, window, reinterpret_cast<fftwf_complex*> (bins));

    auto* newestRe = realPart (delayLine, newestSlot);
    auto* newestIm = imagPart (delayLine, newestSlot);
    spectrum::deinterleave (newestRe, newestIm, bins, binStride);

    // Every padded bin past the transform's last one is zero in the partitions, so it stays zero
    // here and the inverse transform never sees stale data.
    spectrum::multiplyAdd (realPart (mixed, 0), imagPart (mixed, 0),
                           realPart (history, 0), imagPart (history, 0),
                           realPart (partitions, 0), imagPart (partitions, 0),
                           newestRe, newestIm, binStride);
    spectrum::interleave (bins, realPart (mixed, 0), imagPart (mixed, 0), binStride);

    fftwf_execute_dft_c2r (plans.inverse, reinterpret_cast<fftwf_complex*> (bins), rendered);
}

void PartitionedStage::advance() noexcept
{
    // The current half keeps the old samples: overlap-save output only looks back, so whatever
    // lies past the fill never reaches a sample that render() is asked for.
    std::memcpy (window, window + blockSize, blockSize * sizeof (float));
    std::fill_n (history, 2 * binStride, 0.0f);

    fill = 0;
    newestSlot = newestSlot + 1 == numPartitions ? 0 : newestSlot + 1;
}

void PartitionedStage::accumulateHistory (size_t first, size_t end) noexcept
{
    for (size_t p = first; p < end; ++p)
    {
        // The slot being filled by the current block is the one its history no longer needs, so
        // the block p positions back lives p slots behind it.
        const auto slot = (newestSlot + numPartitions - p) % numPartitions;

        spectrum::multiplyAccumulate (realPart (history, 0), imagPart (history, 0),
                                      realPart (partitions, p), imagPart (partitions, p),
                                      realPart (delayLine, slot), imagPart (delayLine, slot),
                                      binStride);
    }
}

} // namespace fftconvolver
