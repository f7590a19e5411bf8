#pragma once

// Counts every heap allocation and release (operator new/delete in all forms
// and the malloc family) and every mutex lock made by the calling thread
// between start() and stop(). Other threads (the engine's worker) are not
// counted.
namespace allocationCounter
{
struct Counts
{
    long allocations = 0;
    long releases = 0;
    long locks = 0;
};

// Under a sanitizer the allocator and the lock functions belong to the
// sanitizer's runtime: allocations are still seen, locks are not.
bool countsLocks();

void start();
Counts stop();
} // namespace allocationCounter
