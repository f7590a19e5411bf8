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

// False under a sanitizer: its runtime owns the allocator and the lock
// functions, and its hooks see the plain allocations but miss some aligned
// ones, and no locks.
bool seesEverything();

void start();
Counts stop();

// As start(), counting only what is called for from code in [from, to) (one
// shared library's code, say), or only what is called for from anywhere but
// there (a host's own code may do as it likes, and what a plug-in asks of
// the system's libraries is counted too).
void startForCallersIn (const void* from, const void* to);
void startForCallersOutside (const void* from, const void* to);
} // namespace allocationCounter
