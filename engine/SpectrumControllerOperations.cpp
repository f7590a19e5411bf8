#include "engine/SpectrumController.h"

#include "engine/RecordingAnalysis.h"
#include "engine/Regrid.h"

#include <algorithm>
#include <cmath>

namespace Quillmatch
{

// Each side operation acts on the second channel's engine first, when there
// is one, so that its sides always go with these.
//
// A window captured before the change is dropped: the pending one here, and
// one already on its way by its generation stamp (the generation moves before
// the flags, so a window analysed under the new flags always sees the new
// generation). Sides that listen to different inputs capture independently.
void SpectrumController::setCapture (Side side, bool on)
{
    if (auto* second = secondEngine.load (std::memory_order_acquire))
        second->setCapture (side, on);

    if (on)
    {
        const std::scoped_lock guard (engineLock);
        replacingSide (side);
    }

    const auto onSecond = listensToSecondInput (side);
    const auto sameInput = onSecond == listensToSecondInput (otherSide (side));
    auto* input = onSecond ? secondInput.load (std::memory_order_acquire) : nullptr;

    (input != nullptr ? input->writePos : captureWritePos).store (0);
    (input != nullptr ? input->generation : captureGeneration).fetch_add (1, std::memory_order_acq_rel);
    capturing (side).store (on);

    if (sameInput)
        capturing (otherSide (side)).store (false);
    wakeWorker();
}

void SpectrumController::clear (Side side)
{
    if (auto* second = secondEngine.load (std::memory_order_acquire))
        second->clear (side);

    const std::scoped_lock guard (engineLock);
    replacingSide (side);
    response (side).clear();
    gateDb (side) = -90.0f;
    ComputeDeltaResponse();
    requestRecompute();
    updateCounter.fetch_add (1);
}

void SpectrumController::swapResponses()
{
    if (auto* second = secondEngine.load (std::memory_order_acquire))
        second->swapResponses();

    const std::scoped_lock guard (engineLock);
    replacingSide (Side::target);
    replacingSide (Side::source);
    std::swap (targetResponse, sourceResponse);
    ComputeDeltaResponse();
    requestRecompute();
    updateCounter.fetch_add (1);
}

bool SpectrumController::loadHalfSpectrum (Side side, const std::vector<float>& values, int sampleRate, bool isCurve)
{
    const auto count = values.size();
    const auto size = count >= static_cast<size_t> (maxFftSize / 2) ? maxFftSize : count >= static_cast<size_t> (fftSize) ? 2 * fftSize
                                                                                                                          : fftSize;
    const auto half = size / 2;

    if (count < static_cast<size_t> (fftHalf) || ! std::all_of (values.begin(), values.begin() + half, [] (float v)
                                                                { return std::isfinite (v); }))
        return false;

    if (auto* second = secondEngine.load (std::memory_order_acquire))
        second->loadHalfSpectrum (side, values, sampleRate, isCurve);

    {
        const std::scoped_lock guard (engineLock);
        replacingSide (side);
        auto& loaded = response (side);
        loaded.magnitudes.resize (static_cast<size_t> (size));
        loaded.magnitudes[0] = values[0];

        for (int k = 1; k < half; ++k)
            loaded.magnitudes[static_cast<size_t> (k)] = loaded.magnitudes[static_cast<size_t> (size - k)] = values[static_cast<size_t> (k)];

        loaded.blocksProcessed = 1;
        loaded.sampleRate = std::max (sampleRate, 0);
        loaded.isCurve = isCurve;
    }

    requestRecompute();
    return true;
}

FrequencyResponse SpectrumController::sideCopy (Side side)
{
    const std::scoped_lock guard (engineLock);
    return response (side);
}

void SpectrumController::replaceSide (Side side, FrequencyResponse replacement, std::optional<float> gate)
{
    {
        const std::scoped_lock guard (engineLock);
        replacingSide (side);
        response (side) = std::move (replacement);

        if (gate.has_value())
            gateDb (side) = *gate;
    }

    requestRecompute();
}

bool SpectrumController::addToSide (Side side, const FrequencyResponse& added, std::uint32_t generation)
{
    {
        const std::scoped_lock guard (engineLock);

        if (sideGeneration (side) != generation)
            return false;

        addResponse (response (side), added, hostSampleRate.load());
    }

    requestRecompute();
    return true;
}

std::vector<float> SpectrumController::makeExportedIr()
{
    std::vector<float> made;

    {
        const std::scoped_lock guard (engineLock);
        exportedIr = ComputeIr (irLength.load(), irSampleRate.load());
        made = exportedIr;
    }

    updateCounter.fetch_add (1);
    return made;
}

void SpectrumController::refreshDeltaResponse()
{
    const std::scoped_lock guard (engineLock);
    ComputeDeltaResponse();
}

EngineSnapshot SpectrumController::takeSnapshot()
{
    EngineSnapshot snapshot;
    snapshot.updateCounter = updateCounter.load();
    snapshot.liveFrames = copyLiveFrames();

    const std::scoped_lock guard (engineLock);
    // The plot draws every side on the host's grid.
    const auto hostRate = hostSampleRate.load();
    snapshot.target = onGridOf (targetResponse, hostRate, snapshot.target);
    snapshot.source = onGridOf (sourceResponse, hostRate, snapshot.source);
    snapshot.gainTarget = gainTarget.load();
    snapshot.gainSource = gainSource.load();
    snapshot.deltaResponse = deltaResponse;
    snapshot.deltaValid = deltaValid.load();
    snapshot.heldBand = bandEdges.held;
    snapshot.exportedIr = exportedIr;
    snapshot.irSampleRate = irSampleRate.load();
    snapshot.hostSampleRate = hostRate;

    auto* second = secondEngine.load (std::memory_order_acquire);

    if (second != nullptr && channelPlan (matchMode.load()).apart())
    {
        const std::scoped_lock secondGuard (second->engineLock);

        if (second->deltaValid.load() && second->deltaResponse.size() == deltaResponse.size())
            snapshot.secondDeltaResponse = second->deltaResponse;
    }

    return snapshot;
}

} // namespace Quillmatch
