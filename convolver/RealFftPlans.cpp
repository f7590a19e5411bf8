#include "convolver/RealFftPlans.h"

#include "convolver/FftwBuffer.h"
#include "convolver/FftwPlanner.h"

#include <map>
#include <mutex>

namespace fftconvolver
{

RealFftPlans getRealFftPlans (size_t fftSize)
{
    makeFftwPlannerThreadSafe();

    static std::mutex mutex;

    // Deliberately never destroyed: convolvers may still be torn down during static destruction,
    // possibly after another component has called fftwf_cleanup(), and there are only a few sizes.
    static auto& cache = *new std::map<size_t, RealFftPlans>();

    const std::lock_guard<std::mutex> lock (mutex);

    if (const auto found = cache.find (fftSize); found != cache.end())
        return found->second;

    const FftwBuffer samples (fftSize);
    const FftwBuffer bins (fftSize + 2);

    if (samples.isEmpty() || bins.isEmpty())
        return {};

    const auto size = static_cast<int> (fftSize);
    auto* complexBins = reinterpret_cast<fftwf_complex*> (bins.get());

    RealFftPlans plans;
    plans.forward = fftwf_plan_dft_r2c_1d (size, samples.get(), complexBins, FFTW_ESTIMATE);
    plans.inverse = fftwf_plan_dft_c2r_1d (size, complexBins, samples.get(), FFTW_ESTIMATE);

    if (! plans.isValid())
    {
        if (plans.forward != nullptr)
            fftwf_destroy_plan (plans.forward);

        if (plans.inverse != nullptr)
            fftwf_destroy_plan (plans.inverse);

        return {};
    }

    cache.emplace (fftSize, plans);
    return plans;
}

} // namespace fftconvolver
