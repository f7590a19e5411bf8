#pragma once

#include "engine/TransformSize.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace Quillmatch
{

// The capture ring: the audio thread appends analysis input, and every
// complete window (the analysis window at the host rate, a new one every hop
// of that rate) waits in the ring until the worker copies it out, oldest
// first. However large the host's blocks, no window replaces another.
//
// The audio thread never writes over a window still waiting. A worker that
// falls that far behind (more than maxWaiting windows, or more than the span
// of the ring its windows are written in holds) loses the windows that find no room, and the capture restarts at the
// first sample there is room for, never on a window with a gap in it.
class CaptureRing
{
public:
    // Four of the largest windows: the most a ring spans.
    static constexpr int ringSize = 4 * maxFftSize;
    static constexpr int maxWaiting = 32;

    // The part of the ring windows of a size and hop are written in: room
    // for a full waiting list of them where the ring allows, so a stalled
    // worker finds as many windows waiting at every rate. Only that part is
    // ever written, so at the lower rates the rest of the ring never takes
    // up memory.
    static int spanFor (int windowSize, int hop) noexcept;

    // Audio thread: appends numSamples (not finite: silence), carrying on the
    // window at `position` (samples of it written so far) and the running
    // power, and hands on every window of windowSize samples completed (at
    // most maxFftSize; a new one every hop), stamped with `stamp` and the
    // power at its last sample.
    void write (const float* samples, int numSamples, int& position, float& power, std::uint32_t stamp, int windowSize, int hop) noexcept;

    // Worker: copies the oldest waiting window into the worker's own buffer
    // and returns it (nullptr when none waits); it stays the caller's until
    // the next take().
    float* take() noexcept;
    std::uint32_t takenStamp() const noexcept { return heldStamp; }
    int takenSize() const noexcept { return heldSize; }
    float takenPower() const noexcept { return heldPower; }

    // The taken window's level in dB: of the running power at its last
    // sample.
    float takenLevelDb() const noexcept;

    bool isReady() const noexcept;

private:
    struct Waiting
    {
        std::uint64_t start = 0;
        float power = 0.0f;
        std::uint32_t stamp = 0;
        int size = 0;
        int span = 0;
    };

    // Left unset: no sample is read before it is written, and pages never
    // written stay out of memory.
    std::array<float, ringSize> samples;
    std::array<Waiting, maxWaiting> waiting {};

    // Samples written since the ring was built (the audio thread's), windows
    // handed on, and windows the worker has finished copying.
    std::uint64_t written = 0;

    // The span the audio thread writes in (0 before the first window).
    int span = 0;
    std::atomic<std::uint32_t> completed { 0 };
    std::atomic<std::uint32_t> taken { 0 };

    std::array<float, maxFftSize> held;
    std::uint32_t heldStamp = 0;
    int heldSize = 0;
    float heldPower = 0.0f;
};

} // namespace Quillmatch
