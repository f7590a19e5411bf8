#include "engine/ConvolverExchange.h"

namespace Quillmatch
{

ConvolverExchange::~ConvolverExchange()
{
    delete pending.exchange (nullptr);
    freeRetired();
}

void ConvolverExchange::publish (std::unique_ptr<ConvolverPair> pair)
{
    // The pair replaced here was never claimed, so nothing else holds it.
    std::unique_ptr<ConvolverPair> unclaimed (pending.exchange (pair.release(), std::memory_order_acq_rel));
    unclaimed.reset();
    freeRetired();
}

void ConvolverExchange::freeRetired()
{
    const std::scoped_lock guard (freeLock);
    const auto written = retiredWritten.load (std::memory_order_acquire);
    auto freed = retiredFreed.load (std::memory_order_relaxed);

    for (; freed != written; ++freed)
    {
        auto& slot = retired[freed % retiredCapacity];
        delete slot;
        slot = nullptr;
    }

    retiredFreed.store (freed, std::memory_order_release);
}

int ConvolverExchange::retiredCount()
{
    const std::scoped_lock guard (freeLock);
    return static_cast<int> (retiredWritten.load (std::memory_order_acquire) - retiredFreed.load (std::memory_order_relaxed));
}

ConvolverPair* ConvolverExchange::take() noexcept
{
    if (pending.load (std::memory_order_relaxed) == nullptr)
        return nullptr;

    auto* pair = pending.exchange (nullptr, std::memory_order_acq_rel);

    if (pair != nullptr)
    {
        lastClaimedOrigin.store (pair->origin, std::memory_order_relaxed);
        lastClaimedCycle.store (cycleOf (*pair), std::memory_order_relaxed);
    }

    return pair;
}

void ConvolverExchange::retire (ConvolverPair* pair) noexcept
{
    if (pair == nullptr)
        return;

    const auto written = retiredWritten.load (std::memory_order_relaxed);
    retired[written % retiredCapacity] = pair;
    retiredWritten.store (written + 1, std::memory_order_release);

    if (wake != nullptr)
        wake->wake();
}

void ConvolverExchange::requestPrimedPair() noexcept
{
    primeRequest.store (true, std::memory_order_release);

    if (wake != nullptr)
        wake->wake();
}

int ConvolverExchange::retireRoom() const noexcept
{
    const auto inUse = retiredWritten.load (std::memory_order_relaxed) - retiredFreed.load (std::memory_order_acquire);
    return retiredCapacity - static_cast<int> (inUse);
}

} // namespace Quillmatch
