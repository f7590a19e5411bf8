#include "engine/WindowMailbox.h"

namespace Quillmatch
{

void WindowMailbox::publish (std::uint32_t stamp) noexcept
{
    stamps[static_cast<size_t> (writeIndex)] = stamp;
    const auto previous = pending.exchange (writeIndex | freshFlag, std::memory_order_acq_rel);
    writeIndex = previous & indexMask;
}

float* WindowMailbox::take() noexcept
{
    if ((pending.load (std::memory_order_acquire) & freshFlag) == 0)
        return nullptr;

    const auto previous = pending.exchange (readIndex, std::memory_order_acq_rel);
    readIndex = previous & indexMask;
    return buffers[static_cast<size_t> (readIndex)].data();
}

void WindowMailbox::discardPending() noexcept
{
    pending.fetch_and (indexMask, std::memory_order_acq_rel);
}

bool WindowMailbox::isReady() const noexcept
{
    return (pending.load (std::memory_order_acquire) & freshFlag) != 0;
}

} // namespace Quillmatch
