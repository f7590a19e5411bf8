#include "cli/InterruptCleanup.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>

namespace InterruptCleanup
{
namespace
{
// The handler may run on any thread at any moment, so it only walks this
// list and unlinks. An entry's path is written before the entry is linked in
// and never changes, and no entry is ever unlinked from the list or freed:
// forget() only marks it done. A run of any number of outputs is covered,
// at the cost of a path's bytes for each (a few kilobytes for a large
// batch, for the life of a process that lives for one run).
struct Entry
{
    Entry* next = nullptr;
    std::atomic<bool> inUse { true };
    char path[1];
};

std::atomic<Entry*> head { nullptr };

extern "C" void removeAndRethrow (int signalNumber)
{
    for (auto* entry = head.load(); entry != nullptr; entry = entry->next)
        if (entry->inUse.load())
            ::unlink (entry->path);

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
    auto* memory = std::malloc (sizeof (Entry) + length);

    if (memory == nullptr)
        return;

    auto* entry = new (memory) Entry();
    std::memcpy (entry->path, path.toRawUTF8(), length + 1);
    entry->next = head.load();

    while (! head.compare_exchange_weak (entry->next, entry))
    {
    }
}

void forget (const juce::File& file)
{
    const auto path = file.getFullPathName();

    for (auto* entry = head.load(); entry != nullptr; entry = entry->next)
        if (entry->inUse.load() && path == juce::CharPointer_UTF8 (entry->path))
            entry->inUse.store (false);
}
} // namespace InterruptCleanup
