#include "engine/ConvolverPair.h"

#include <algorithm>

namespace Quillmatch
{

void ConvolverPair::consume (const InputHistory& history, std::uint64_t upTo, int maxSamples, float* scratch, int scratchSize) noexcept
{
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

std::unique_ptr<ConvolverPair> makeConvolverPair (const std::vector<float>& response)
{
    static constexpr float unitImpulse[] = { 1.0f };
    const auto* samples = response.empty() ? unitImpulse : response.data();
    const auto length = response.empty() ? size_t { 1 } : response.size();

    auto pair = std::make_unique<ConvolverPair>();
    const auto leftReady = pair->leftConvolver.init (ConvolverPair::blockSize, samples, length);
    const auto rightReady = pair->rightConvolver.init (ConvolverPair::blockSize, samples, length);
    pair->ready = leftReady && rightReady;
    return pair;
}

bool primeFromHistory (ConvolverPair& pair, const InputHistory& history, int historyLength, std::int64_t anchorOrigin, std::vector<float>& scratch)
{
    const auto end = static_cast<std::int64_t> (history.end());
    const auto cycle = static_cast<std::int64_t> (pair.leftConvolver.getCycleLength());
    const auto scratchSize = static_cast<int> (scratch.size());

    auto origin = end - historyLength;
    origin -= ((origin - anchorOrigin - cycle / 2) % cycle + cycle) % cycle;
    pair.origin = origin;

    // Before the history began the input was silence.
    const auto half = scratchSize / 2;
    auto* zeros = scratch.data();
    auto* discarded = zeros + half;
    std::fill_n (zeros, half, 0.0f);

    for (auto silence = -origin; silence > 0; silence -= half)
    {
        const auto count = static_cast<size_t> (std::min<std::int64_t> (silence, half));
        pair.leftConvolver.process (zeros, discarded, count);
        pair.rightConvolver.process (zeros, discarded, count);
    }

    const auto start = static_cast<std::uint64_t> (std::max<std::int64_t> (origin, 0));
    pair.position = start;
    pair.consume (history, static_cast<std::uint64_t> (end), historyLength + static_cast<int> (cycle), scratch.data(), scratchSize);

    // Close in on the audio thread, so it has less to catch up.
    pair.consume (history, history.end(), historyLength, scratch.data(), scratchSize);

    // The audio thread may be writing a block past the end it published.
    const auto writable = static_cast<std::uint64_t> (InputHistory::capacity - InputHistory::maxBlockSize);
    return history.end() - start <= writable;
}

} // namespace Quillmatch
