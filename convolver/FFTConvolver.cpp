/*
 * Cuts the input at head block edges, sums what the stages yield for each piece, and does the
 * larger transforms and history sums only when a head block fills. Until init() has succeeded,
 * process() gives silence. The stages keep separate sample and spectrum buffers; they stay in step
 * because each is written the same samples, so a later stage's fill is a multiple of the head
 * block size at every head boundary.
 */
#include "convolver/FFTConvolver.h"

#include "convolver/StageLayout.h"

#include <algorithm>

namespace fftconvolver
{

static constexpr size_t smallestHeadBlockSize = 16;
static constexpr size_t largestHeadBlockSize = 65536;

static size_t nextPowerOfTwo (size_t n) noexcept
{
    size_t power = 1;

    while (power < n)
        power *= 2;

    return power;
}

bool FFTConvolver::init (size_t blockSize, const float* ir, size_t irLength)
{
    stages.clear();

    if (blockSize == 0 || blockSize > largestHeadBlockSize || (ir == nullptr && irLength > 0))
        return false;

    const auto headBlockSize = std::max (smallestHeadBlockSize, nextPowerOfTwo (blockSize));

    std::vector<PartitionedStage> prepared;

    for (const auto& spec : planStages (headBlockSize, irLength))
    {
        // Growth moves the earlier stages, whose raw pointers stay good because the storage they
        // point into moves along with its owner.
        prepared.emplace_back();

        if (! prepared.back().prepare (spec.blockSize, ir + spec.responseOffset, spec.responseLength, spec.initialFill))
            return false;
    }

    stages = std::move (prepared);
    return true;
}

void FFTConvolver::reset() noexcept
{
    for (auto& stage : stages)
        stage.reset();
}

void FFTConvolver::process (const float* input, float* output, size_t length) noexcept
{
    if (stages.empty())
    {
        std::fill_n (output, length, 0.0f);
        return;
    }

    auto& head = stages.front();

    while (length > 0)
    {
        // Taken before write() moves it: with 48 of 64 filled, 100 samples go in pieces of 16, 64
        // and 20.
        const auto fill = head.getFill();
        const auto count = std::min (length, head.getBlockSize() - fill);

        head.write (input, count);
        head.render();
        std::copy_n (head.getOutput() + fill, count, output);

        // Later stage boundaries fall on head boundaries, so within this piece each later stage
        // only replays the block it rendered last and collects input.
        for (size_t i = 1; i < stages.size(); ++i)
        {
            auto& stage = stages[i];
            const auto* rendered = stage.getOutput() + stage.getFill();

            for (size_t n = 0; n < count; ++n)
                output[n] += rendered[n];

            stage.write (input, count);
        }

        if (head.isBlockComplete())
            finishHeadBlock();

        input += count;
        output += count;
        length -= count;
    }
}

void FFTConvolver::finishHeadBlock() noexcept
{
    auto& head = stages.front();
    // advance() must come first, as it clears the history and moves the slot that
    // accumulateHistory() counts back from.
    head.advance();
    head.accumulateHistory (1, head.getNumPartitions());

    const auto headBlockSize = head.getBlockSize();

    for (size_t i = 1; i < stages.size(); ++i)
    {
        auto& stage = stages[i];

        if (stage.isBlockComplete())
        {
            stage.render();
            stage.advance();
            continue;
        }

        // Share the history partitions evenly among the head boundaries strictly inside this
        // stage's block, leaving its own boundary with nothing but the render.
        const auto steps = stage.getBlockSize() / headBlockSize - 1;
        const auto step = stage.getFill() / headBlockSize;
        const auto historyPartitions = stage.getNumPartitions() - 1;

        // With 64-sample head blocks and a 512-sample stage of 15 partitions, steps is 7 and 14
        // partitions are shared out: step 1 adds [1, 3) and step 7 adds [13, 15).
        stage.accumulateHistory (1 + (step - 1) * historyPartitions / steps,
                                 1 + step * historyPartitions / steps);
    }
}

} // namespace fftconvolver
