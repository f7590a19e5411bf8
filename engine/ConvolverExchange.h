#pragma once

#include "engine/ConvolverPair.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Quillmatch
{

// Hands convolver pairs from the worker to the audio thread without locks.
// The audio thread marks the span of a block with an epoch counter (odd while
// inside a block) and reads the current pair with one atomic load. A replaced
// pair is kept on a retired list and freed by the publishing thread once the
// epoch shows that no block that could have read it is still running, so the
// audio thread never frees anything.
class ConvolverExchange
{
public:
    ConvolverExchange() = default;
    ~ConvolverExchange();

    ConvolverExchange (const ConvolverExchange&) = delete;
    ConvolverExchange& operator= (const ConvolverExchange&) = delete;

    // Publisher side (never the audio thread): installs a new pair and frees
    // retired ones that no block can still use.
    void publish (std::unique_ptr<ConvolverPair> pair);
    void freeRetired();

    size_t retiredCount();
    bool hasPair() const noexcept { return current.load (std::memory_order_acquire) != nullptr; }

    // Audio thread: holds the current pair for the duration of one block.
    class BlockScope
    {
    public:
        explicit BlockScope (ConvolverExchange& exchange) noexcept;
        ~BlockScope();

        BlockScope (const BlockScope&) = delete;
        BlockScope& operator= (const BlockScope&) = delete;

        ConvolverPair* pair() const noexcept { return held; }

    private:
        ConvolverExchange& owner;
        ConvolverPair* held;
    };

private:
    void freeRetiredLocked();

    struct Retired
    {
        std::unique_ptr<ConvolverPair> pair;
        std::uint64_t epochAtRetire;
    };

    std::atomic<ConvolverPair*> current { nullptr };
    std::atomic<std::uint64_t> blockEpoch { 0 };
    std::mutex retiredLock;
    std::vector<Retired> retired;
};

} // namespace Quillmatch
