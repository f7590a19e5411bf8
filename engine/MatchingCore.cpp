#include "engine/MatchingCore.h"

#include "engine/ParameterTable.h"

#include "convolver/FftwPlanner.h"

#include <algorithm>
#include <cmath>

namespace Quillmatch
{

MatchingCore::MatchingCore()
{
    // Before any of the analysis plans its transforms, on whatever thread.
    fftconvolver::makeFftwPlannerThreadSafe();
    ReapplyAllParams();

    for (int index = 0; index < maxCorrections; ++index)
    {
        correction (index).targetResponse.clear();
        correction (index).sourceResponse.clear();
    }

    needsRecompute.store (true, std::memory_order_release);
}

void MatchingCore::ReapplyAllParams()
{
    // Every setting follows its value, the correction is rebuilt whatever
    // changed, and the Live FFT starts afresh (its parameter's own steps).
    for (int index = 0; index < numParameters; ++index)
        parameterSpec (index).apply (*this, paramValues[static_cast<size_t> (index)].load (std::memory_order_relaxed));

    requestRecompute();
}

void MatchingCore::applyParameter (int index, float value) noexcept
{
    paramValues[static_cast<size_t> (index)].store (value, std::memory_order_relaxed);

    if (parameterSpec (index).apply (*this, value))
        requestRecompute();
    else
        wakeWorker();
}

void MatchingCore::requestRecompute() noexcept
{
    needsRecompute.store (true, std::memory_order_release);
    wakeWorker();
}

int MatchingCore::followWindowsAt (int sampleRate) const noexcept
{
    const auto seconds = followSeconds.load (std::memory_order_relaxed);

    if (seconds <= 0.0f || sampleRate <= 0)
        return 0;

    return std::max (2, static_cast<int> (std::lround (static_cast<double> (seconds) * sampleRate / hopSizeAt (sampleRate))));
}

void MatchingCore::addWindow (int correctionIndex, float* window, int size, float level, bool toTarget, bool toSource, bool toLiveHistory)
{
    const auto& spectrum = windowSpectrum.of (window, size);

    if (toTarget || toSource)
    {
        const std::scoped_lock guard (engineLock);
        const auto hostRate = hostSampleRate.load();
        const auto limit = followWindowsAt (hostRate);

        // A window of another rate than the host's now stands on another
        // grid, and belongs to no side.
        if (size != analysisSizeAt (hostRate))
            return;

        auto& heard = correction (correctionIndex);

        if (toTarget)
            accumulateWindow (heard.targetResponse, heard.targetGateDb, spectrum, level, hostRate, limit);

        if (toSource)
            accumulateWindow (heard.sourceResponse, heard.sourceGateDb, spectrum, level, hostRate, limit);
    }

    if (toLiveHistory)
        appendLiveFrame (spectrum);

    updateCounter.fetch_add (1);

    if (toTarget || toSource)
        needsRecompute.store (true, std::memory_order_release);
}

void MatchingCore::appendLiveFrame (std::vector<float> frame)
{
    const std::scoped_lock guard (liveFramesLock);

    if (liveFramesClearPending.exchange (false, std::memory_order_acq_rel))
        liveFrames.clear();

    liveFrames.push_back (std::move (frame));

    if (liveFrames.size() > static_cast<size_t> (maxLiveFrames))
        liveFrames.erase (liveFrames.begin());
}

void MatchingCore::requestLiveFramesClear() noexcept
{
    liveFramesClearPending.store (true, std::memory_order_release);
}

void MatchingCore::replaceLiveFrames (std::vector<std::vector<float>> frames)
{
    const std::scoped_lock guard (liveFramesLock);
    liveFramesClearPending.store (false, std::memory_order_release);
    liveFrames = std::move (frames);
}

std::vector<std::vector<float>> MatchingCore::copyLiveFrames()
{
    const std::scoped_lock guard (liveFramesLock);

    if (liveFramesClearPending.exchange (false, std::memory_order_acq_rel))
        liveFrames.clear();

    return liveFrames;
}

// Only the plan's corrections are built: while one correction plays both
// channels, the second's responses would go unheard. A new Match Mode asks
// for a recompute.
void MatchingCore::buildCorrections (MatchMode mode)
{
    const auto settings = curveSettings();
    const auto hostRate = hostSampleRate.load();
    const auto normalise = normalizeOutput.load();
    const auto responsePhase = phase.load();
    const auto exportLength = irLength.load();
    const auto exportRate = irSampleRate.load();
    const auto liveLength = liveIrLengthAt (hostRate);
    builtPhase = responsePhase;
    liveLatency = liveLatencyAt (responsePhase, hostRate);

    for (int index = 0; index < channelPlan (mode).corrections; ++index)
    {
        auto& built = correction (index);
        built.buildCurve (settings);
        built.liveIr = built.synthesise (liveLength, hostRate, hostRate, normalise, responsePhase);

        // The export is usually the live response itself (8192 samples at
        // the host rate): the same synthesis twice would give the same
        // samples and the same peak.
        built.exportedIr = exportLength == liveLength && exportRate == hostRate ? built.liveIr
                                                                                : built.synthesise (exportLength, exportRate, hostRate, normalise, responsePhase);
    }
}

void MatchingCore::buildResponses()
{
    {
        const std::scoped_lock guard (engineLock);
        buildCorrections (matchMode.load());
    }

    updateCounter.fetch_add (1);
}

} // namespace Quillmatch
