#include "engine/FftCache.h"

#include "convolver/FftwPlanner.h"

#include <array>
#include <memory>
#include <mutex>

namespace Quillmatch
{

const juce::dsp::FFT& FftCache::forOrder (int order)
{
    static std::mutex lock;

    // Never destroyed: a transform is planned under the framework's own
    // static lock, which is built with the first transform and so would go
    // before the cache at exit, while the cache's transforms still take it.
    static auto& transforms = *new std::array<std::unique_ptr<juce::dsp::FFT>, 17>();

    jassert (order >= 0 && order < static_cast<int> (transforms.size()));

    const std::scoped_lock guard (lock);
    auto& slot = transforms[static_cast<size_t> (order)];

    if (slot == nullptr)
    {
        fftconvolver::makeFftwPlannerThreadSafe();
        slot = std::make_unique<juce::dsp::FFT> (order);
    }

    return *slot;
}

} // namespace Quillmatch
