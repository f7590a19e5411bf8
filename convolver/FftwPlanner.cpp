/*
 * Runs FFTW's thread-safety switch exactly once, making concurrent callers wait until it finishes.
 */
#include "convolver/FftwPlanner.h"

#include <fftw3.h>

#include <mutex>

namespace fftconvolver
{

void makeFftwPlannerThreadSafe()
{
    static std::once_flag once;
    std::call_once (once, []
                    { fftwf_make_planner_thread_safe(); });
}

} // namespace fftconvolver
