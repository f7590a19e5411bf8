#pragma once

namespace fftconvolver
{

/** Switches FFTW's single-precision planner to its locking mode, once per process.

    The planner keeps global state, and other parts of the plug-in (JUCE's FFT backend among
    them) plan on their own threads. The convolver calls this before it plans, but that only
    protects plans made afterwards, so the plug-in should also call it at start-up, before any
    other component can plan.
*/
void makeFftwPlannerThreadSafe();

} // namespace fftconvolver
