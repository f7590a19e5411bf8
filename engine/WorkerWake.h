#pragma once

#include <atomic>
#include <semaphore>

namespace Quillmatch
{

// Wakes a worker that sleeps for want of work, from any thread, the audio
// thread included: a wake-up costs one load while the worker is awake, and
// one system call, never a lock, while it sleeps.
//
// The worker announces its sleep, then looks for work one last time; a
// waker reads the announcement with a read-modify-write after storing its
// work. Those two operations are ordered one way or the other, so either the
// worker sees the work or the waker sees it asleep. Every wake-up counts,
// and the worker takes them all at once when it wakes.
class WorkerWake
{
public:
    void wake() noexcept
    {
        if (asleep.fetch_add (0, std::memory_order_acq_rel) != 0)
            semaphore.release();
    }

    // Ends the sleep under way or the next one, whatever the worker finds
    // (a stop).
    void release() noexcept { semaphore.release(); }

    // Worker: sleeps until woken, unless hasWork() finds work once the sleep
    // is announced.
    template <typename HasWork>
    void sleepUnless (HasWork&& hasWork)
    {
        asleep.exchange (1, std::memory_order_acq_rel);

        if (! hasWork())
            semaphore.acquire();

        asleep.store (0, std::memory_order_release);

        while (semaphore.try_acquire())
        {
        }
    }

private:
    std::counting_semaphore<> semaphore { 0 };
    std::atomic<int> asleep { 0 };
};

} // namespace Quillmatch
