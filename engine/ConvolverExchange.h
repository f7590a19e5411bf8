#pragma once

#include "engine/ConvolverPair.h"
#include "engine/WorkerWake.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Quillmatch
{

// Hands convolver pairs from the worker to the audio thread and back without
// the audio thread ever locking, allocating or freeing.
//
// A published pair waits in a single slot until the audio thread claims it;
// a newer one replaces it there, and the publisher frees the one it replaced,
// which nobody else ever saw. A claimed pair belongs to the audio thread
// until it hands it back through the retired ring, which the publishing side
// empties and frees. The audio thread can also ask for a freshly primed pair
// when the ones it holds have fallen behind its input.
class ConvolverExchange
{
public:
    static constexpr int retiredCapacity = 16;

    ConvolverExchange() = default;
    ~ConvolverExchange();

    ConvolverExchange (const ConvolverExchange&) = delete;
    ConvolverExchange& operator= (const ConvolverExchange&) = delete;

    // The publisher's worker, woken whenever the audio thread asks for a
    // primed pair or hands one back, so that it needs no timer to notice.
    void setWake (WorkerWake* publisherWake) noexcept { wake = publisherWake; }

    // Publisher side (never the audio thread).
    void publish (std::unique_ptr<ConvolverPair> pair);
    void freeRetired();
    bool takePrimeRequest() noexcept { return primeRequest.exchange (false, std::memory_order_acq_rel); }
    bool primeRequested() const noexcept { return primeRequest.load (std::memory_order_acquire); }
    bool hasPending() const noexcept { return pending.load (std::memory_order_acquire) != nullptr; }
    int retiredCount();

    // Where the stream of the pair the audio thread claimed last began, and
    // its cycle: the next pair is primed to work out of step with it. (Read
    // while the audio thread claims a pair, the two may belong to different
    // pairs: that pair then works in step for a moment, nothing worse.)
    StreamPhase claimedPhase() const noexcept
    {
        return { lastClaimedOrigin.load (std::memory_order_relaxed), lastClaimedCycle.load (std::memory_order_relaxed) };
    }

    // Audio thread.
    ConvolverPair* take() noexcept;

    // The pair claimed last began its stream afresh.
    void restartedClaimedPair (const StreamPhase& phase) noexcept
    {
        lastClaimedOrigin.store (phase.origin, std::memory_order_relaxed);
        lastClaimedCycle.store (phase.cycle, std::memory_order_relaxed);
    }
    void retire (ConvolverPair* pair) noexcept;
    int retireRoom() const noexcept;
    void requestPrimedPair() noexcept;

private:
    std::atomic<ConvolverPair*> pending { nullptr };
    std::atomic<bool> primeRequest { false };
    std::atomic<std::int64_t> lastClaimedOrigin { 0 };
    std::atomic<std::int64_t> lastClaimedCycle { 1 };

    std::array<ConvolverPair*, retiredCapacity> retired {};
    std::atomic<std::uint32_t> retiredWritten { 0 };
    std::atomic<std::uint32_t> retiredFreed { 0 };
    std::mutex freeLock;
    WorkerWake* wake = nullptr;
};

} // namespace Quillmatch
