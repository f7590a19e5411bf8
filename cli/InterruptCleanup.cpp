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
// slots and unlinks: a slot's path is written before it is marked in use and
// is never changed while it is.
struct Slot
{
    std::array<char, 4096> path {};
    std::atomic<bool> inUse { false };
};

std::array<Slot, 32> slots;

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
    std::signal (SIGINT, removeAndRethrow);
    std::signal (SIGTERM, removeAndRethrow);
}

void remember (const juce::File& file)
{
    const auto path = file.getFullPathName();
    const auto length = path.getNumBytesAsUTF8();

    for (auto& slot : slots)
    {
        if (length >= slot.path.size() || slot.inUse.load())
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
