#include "engine/ConvolverExchange.h"

#include <algorithm>

namespace Quillmatch
{

ConvolverExchange::~ConvolverExchange()
{
    delete current.exchange (nullptr);
}

void ConvolverExchange::publish (std::unique_ptr<ConvolverPair> pair)
{
    const std::scoped_lock guard (retiredLock);
    std::unique_ptr<ConvolverPair> previous (current.exchange (pair.release(), std::memory_order_seq_cst));

    if (previous != nullptr)
        retired.push_back ({ std::move (previous), blockEpoch.load (std::memory_order_seq_cst) });

    freeRetiredLocked();
}

void ConvolverExchange::freeRetired()
{
    const std::scoped_lock guard (retiredLock);
    freeRetiredLocked();
}

size_t ConvolverExchange::retiredCount()
{
    const std::scoped_lock guard (retiredLock);
    return retired.size();
}

void ConvolverExchange::freeRetiredLocked()
{
    const auto now = blockEpoch.load (std::memory_order_seq_cst);

    // An even epoch at retirement means no block was running: any later block
    // reads the newer pointer. An odd one means a block may hold the old pair
    // until the epoch moves on.
    std::erase_if (retired, [now] (const Retired& r)
                   { return (r.epochAtRetire & 1) == 0 || r.epochAtRetire != now; });
}

ConvolverExchange::BlockScope::BlockScope (ConvolverExchange& exchange) noexcept
    : owner (exchange)
{
    owner.blockEpoch.fetch_add (1, std::memory_order_seq_cst);
    held = owner.current.load (std::memory_order_seq_cst);
}

ConvolverExchange::BlockScope::~BlockScope()
{
    owner.blockEpoch.fetch_add (1, std::memory_order_seq_cst);
}

} // namespace Quillmatch
