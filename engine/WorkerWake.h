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
// fence on each side means that either it sees what a waker stored before
// waking it, or the waker sees it asleep. Every wake-up counts, and the
// worker takes them all at once when it wakes.
class WorkerWake
{
public:
    void wake() noexcept
    {
        std::atomic_thread_fence (std::memory_order_seq_cst);

        if (asleep.load (std::memory_order_relaxed))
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
        asleep.store (true, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_seq_cst);

        if (! hasWork())
            semaphore.acquire();

        asleep.store (false, std::memory_order_relaxed);

        while (semaphore.try_acquire())
        {
        }
    }

private:
    std::counting_semaphore<> semaphore { 0 };
    std::atomic<bool> asleep { false };
};

} // namespace Quillmatch
