#include "cli/InterruptCleanup.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace InterruptCleanup
{
namespace
{
// The handler may run on any thread at any moment, so it only reads these
// slots and unlinks: a slot is claimed once, its path written before it is
// marked in use, and never reused, so no path changes under the handler.
struct Slot
{
    std::array<char, 4096> path {};
    std::atomic<bool> claimed { false };
    std::atomic<bool> inUse { false };
};

std::array<Slot, 256> slots;

extern "C" void removeAndRethrow (int signalNumber)
{
    for (auto& slot : slots)
        if (slot.inUse.load())
            ::unlink (slot.path.data());

    std::signal (signalNumber, SIG_DFL);
    std::raise (signalNumber);
}
} // namespace

void install()
{
    // A signal the run was started to ignore (nohup, a background job) stays
    // ignored.
    for (const auto signalNumber : { SIGINT, SIGTERM, SIGHUP })
        if (std::signal (signalNumber, removeAndRethrow) == SIG_IGN)
            std::signal (signalNumber, SIG_IGN);
}

void remember (const juce::File& file)
{
    const auto path = file.getFullPathName();
    const auto length = path.getNumBytesAsUTF8();

    if (length >= slots[0].path.size())
        return;

    for (auto& slot : slots)
    {
        auto free = false;

        if (! slot.claimed.compare_exchange_strong (free, true))
            continue;

        std::memcpy (slot.path.data(), path.toRawUTF8(), length + 1);
        slot.inUse.store (true);
        return;
    }
}

void forget (const juce::File& file)
{
    const auto path = file.getFullPathName();

    for (auto& slot : slots)
        if (slot.inUse.load() && path == juce::CharPointer_UTF8 (slot.path.data()))
            slot.inUse.store (false);
}
} // namespace InterruptCleanup
