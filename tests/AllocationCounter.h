#pragma once

// Counts every heap allocation and release (operator new/delete in all forms
// and the malloc family) made by the calling thread between start() and
// stop(). Other threads (the engine's worker) are not counted.
namespace allocationCounter
{
void start();
long stop();
} // namespace allocationCounter
