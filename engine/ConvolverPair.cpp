#include "engine/ConvolverPair.h"

#include <algorithm>

namespace Quillmatch
{

void ConvolverPair::consume (const InputHistory& history, std::uint64_t upTo, int maxSamples, float* scratch, int scratchSize) noexcept
{
    if (coding != ChannelCoding::direct)
    {
        const auto chunk = scratchSize / 3;
        auto* mid = scratch;
        auto* side = mid + chunk;
        auto* discarded = side + chunk;

        while (position < upTo && maxSamples > 0)
        {
            const auto count = static_cast<int> (std::min<std::uint64_t> (upTo - position, static_cast<std::uint64_t> (std::min (maxSamples, chunk))));
            history.copy (0, position, count, mid);
            history.copy (1, position, count, side);
            encodeChannels (coding, mid, side, count);
            leftConvolver.process (mid, discarded, static_cast<size_t> (count));
            rightConvolver.process (side, discarded, static_cast<size_t> (count));
            position += static_cast<std::uint64_t> (count);
            maxSamples -= count;
        }

        return;
    }

    while (position < upTo && maxSamples > 0)
    {
        const auto wanted = static_cast<int> (std::min<std::uint64_t> (upTo - position, static_cast<std::uint64_t> (std::min (maxSamples, scratchSize))));
        int count = 0;
        const auto* left = history.span (0, position, wanted, count);
        const auto* right = history.span (1, position, count, count);

        leftConvolver.process (left, scratch, static_cast<size_t> (count));
        rightConvolver.process (right, scratch, static_cast<size_t> (count));
        position += static_cast<std::uint64_t> (count);
        maxSamples -= count;
    }
}

std::unique_ptr<ConvolverPair> makeConvolverPair (const std::vector<float>& response, size_t blockSize)
{
    return makeConvolverPair (response, response, blockSize);
}

std::unique_ptr<ConvolverPair> makeConvolverPair (const std::vector<float>& left, const std::vector<float>& right, size_t blockSize)
{
    static constexpr float unitImpulse[] = { 1.0f };
    const auto init = [blockSize] (fftconvolver::FFTConvolver& convolver, const std::vector<float>& response)
    { return response.empty() ? convolver.init (blockSize, unitImpulse, 1) : convolver.init (blockSize, response.data(), response.size()); };

    auto pair = std::make_unique<ConvolverPair>();
    const auto leftReady = init (pair->leftConvolver, left);
    const auto rightReady = init (pair->rightConvolver, right);
    pair->ready = leftReady && rightReady;
    return pair;
}

std::int64_t cycleOf (const ConvolverPair& pair) noexcept
{
    return static_cast<std::int64_t> (std::max (pair.leftConvolver.getCycleLength(), pair.rightConvolver.getCycleLength()));
}

std::int64_t originOutOfStep (const StreamPhase& anchor, std::int64_t cycle, std::int64_t latest) noexcept
{
    // Cycles are powers of two: the place in the shorter one pins the place
    // in the longer one too.
    cycle = std::max<std::int64_t> (1, cycle);
    const auto shorter = std::max<std::int64_t> (1, std::min (cycle, anchor.cycle));
    const auto phase = ((anchor.origin + shorter / 2) % shorter + shorter) % shorter;
    return latest - ((latest - phase) % cycle + cycle) % cycle;
}

bool primeFromHistory (ConvolverPair& pair, const InputHistory& history, int historyLength, const StreamPhase& anchor, std::vector<float>& scratch)
{
    const auto end = static_cast<std::int64_t> (history.end());
    const auto origin = originOutOfStep (anchor, cycleOf (pair), end - historyLength);
    pair.origin = origin;

    // The scratch holds a chunk of each channel and the discarded output.
    const auto chunk = static_cast<std::int64_t> (scratch.size() / 3);
    auto* left = scratch.data();
    auto* right = left + chunk;
    auto* discarded = right + chunk;

    const auto feed = [&] (std::int64_t from, std::int64_t to)
    {
        for (auto position = from; position < to; position += chunk)
        {
            const auto count = static_cast<int> (std::min (chunk, to - position));

            // Before the history began the input was silence.
            if (position < 0)
            {
                std::fill_n (left, count, 0.0f);
                std::fill_n (right, count, 0.0f);
            }
            else
            {
                history.copy (0, static_cast<std::uint64_t> (position), count, left);
                history.copy (1, static_cast<std::uint64_t> (position), count, right);

                encodeChannels (pair.coding, left, right, count);
            }

            pair.leftConvolver.process (left, discarded, static_cast<size_t> (count));
            pair.rightConvolver.process (right, discarded, static_cast<size_t> (count));
        }
    };

    if (origin < 0)
        feed (origin, 0);

    const auto start = std::max<std::int64_t> (origin, 0);
    feed (start, end);

    // Close in on the audio thread, so it has less to catch up.
    const auto newer = static_cast<std::int64_t> (history.end());
    feed (end, newer);
    pair.position = static_cast<std::uint64_t> (newer);

    // Whatever the audio thread wrote while this ran must not have reached
    // back to what was read (it may also be writing a block past the end it
    // published).
    const auto writable = static_cast<std::uint64_t> (InputHistory::capacity - InputHistory::maxBlockSize);
    return history.end() - static_cast<std::uint64_t> (start) <= writable;
}

} // namespace Quillmatch
