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

bool primeFromHistory (ConvolverPair& pair, const InputHistory& history, int historyLength, std::vector<float>& scratch)
{
    const auto end = history.end();
    const auto length = static_cast<std::uint64_t> (historyLength);
    const auto start = end > length ? end - length : std::uint64_t { 0 };
    const auto scratchSize = static_cast<int> (scratch.size());

    // Before the start the convolvers hold silence, as the input did before
    // the engine existed.
    pair.position = start;
    pair.consume (history, end, historyLength, scratch.data(), scratchSize);

    // Close in on the audio thread, so it has less to catch up.
    pair.consume (history, history.end(), historyLength, scratch.data(), scratchSize);

    // The audio thread may be writing a block past the end it published.
    const auto writable = static_cast<std::uint64_t> (InputHistory::capacity - InputHistory::maxBlockSize);
    return history.end() - start <= writable;
}

} // namespace Quillmatch
