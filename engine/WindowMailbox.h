#pragma once

#include "engine/TransformSize.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace Quillmatch
{

// Single-slot hand-off of complete analysis windows from the audio thread to
// the worker. Three buffers rotate: the writer fills its own, then swaps it
// with the pending slot; the reader swaps the pending slot with the one it
// holds. Neither side ever touches the buffer the other one owns, so the
// worker can window a buffer in place while newer windows keep arriving; a
// window the worker has not taken yet is simply replaced by the next one.
class WindowMailbox
{
public:
    static constexpr int windowSize = fftSize;

    // Audio thread: the buffer to fill, then publish() hands it over with a
    // stamp the reader gets back with it.
    float* writeBuffer() noexcept { return buffers[static_cast<size_t> (writeIndex)].data(); }
    void publish (std::uint32_t stamp) noexcept;

    // Worker: the newest published window, or nullptr when nothing new
    // arrived since the last take. The buffer stays the caller's until the
    // next take().
    float* take() noexcept;
    std::uint32_t takenStamp() const noexcept { return stamps[static_cast<size_t> (readIndex)]; }

    // Any thread: drops a window that was published but not taken yet.
    void discardPending() noexcept;

    bool isReady() const noexcept;

private:
    static constexpr int freshFlag = 4;
    static constexpr int indexMask = 3;

    std::array<std::array<float, windowSize>, 3> buffers {};
    std::array<std::uint32_t, 3> stamps {};
    std::atomic<int> pending { 1 };
    int writeIndex = 0;
    int readIndex = 2;
};

} // namespace Quillmatch
