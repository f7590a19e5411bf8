#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace Quillmatch
{

// The recent input of both convolved channels, written by the audio thread at
// every block, so that a new pair of convolvers can be given the history it
// needs before it is heard: the worker primes new pairs from it, and the audio
// thread catches them up from it to the block it is playing.
//
// Positions count samples since the engine was built and never wrap; the
// ring keeps the last `capacity` of them. Samples that are not finite are
// stored as silence, so one bad input sample cannot poison a convolver.
//
// Other threads read samples the audio thread may be overwriting (when they
// fall far behind); they find out by position and discard what they read,
// and slots are written and read by them as relaxed atomics, so that such a
// read is harmless.
class InputHistory
{
public:
    static constexpr int numChannels = 2;
    static constexpr int capacity = 65536;

    // The audio thread writes its blocks in slices of at most this many
    // samples.
    static constexpr int maxBlockSize = 20000;

    // Audio thread: appends numSamples of each channel.
    void write (const float* left, const float* right, int numSamples) noexcept;

    // Any thread: the position after the newest sample written (acquire: the
    // samples before it are visible).
    std::uint64_t end() const noexcept { return written.load (std::memory_order_acquire); }

    // Audio thread: the samples of one channel from position `from` on,
    // contiguous in the ring: at most maxCount of them, fewer where the ring
    // wraps. Positions older than end() - capacity have been overwritten.
    const float* span (int channel, std::uint64_t from, int maxCount, int& count) const noexcept;

    // Any other thread: copies count samples of one channel from position
    // `from` on.
    void copy (int channel, std::uint64_t from, int count, float* destination) const noexcept;

private:
    static constexpr std::uint64_t mask = capacity - 1;

    // Left unset: only positions written are ever read, and an engine that
    // never plays (a test's) never brings them into memory.
    std::array<std::array<float, capacity>, numChannels> rings;
    std::atomic<std::uint64_t> written { 0 };
};

} // namespace Quillmatch
