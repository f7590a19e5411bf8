#include "engine/SpectrumController.h"

#include "engine/ParameterTable.h"

#include "convolver/FftwPlanner.h"

#include <algorithm>
#include <cmath>

namespace Quillmatch
{
namespace
{
// Appends to a capture ring, carrying on its window under way and its running
// power. A capture started or stopped since the last block restarts the ring,
// whatever this block wrote back over the message thread's reset.
void appendToRing (CaptureRing& ring, std::atomic<int>& writePos, std::atomic<float>& runningPower, std::uint32_t& ringGeneration, std::uint32_t generation,
                   int hostRate, const float* samples, int numSamples) noexcept
{
    auto position = writePos.load (std::memory_order_relaxed);

    if (generation != ringGeneration)
    {
        ringGeneration = generation;
        position = 0;
    }

    auto power = runningPower.load (std::memory_order_relaxed);
    ring.write (samples, numSamples, position, power, generation, analysisSizeAt (hostRate), hopSizeAt (hostRate));
    runningPower.store (power, std::memory_order_relaxed);
    writePos.store (position, std::memory_order_relaxed);
}
} // namespace

SpectrumController::SpectrumController (bool startWorkerThread)
{
    fftconvolver::makeFftwPlannerThreadSafe();
    convolvers.setWake (&workerWake);
    player.setSampleRate (hostSampleRate.load());

    ReapplyAllParams();

    for (int index = 0; index < maxCorrections; ++index)
    {
        auto& each = correction (index);
        each.captureWritePos.store (0);
        each.targetResponse.clear();
        each.sourceResponse.clear();
    }

    needsRecompute.store (true, std::memory_order_release);

    if (startWorkerThread)
        workerThread = std::thread ([this]
                                    { runWorker(); });
}

SpectrumController::~SpectrumController()
{
    stopWorkerThread();
}

void SpectrumController::stopWorkerThread()
{
    {
        const std::scoped_lock guard (workerWaitLock);
        stopWorker.store (true);
    }

    workerPace.notify_all();
    workerWake.release();

    if (workerThread.joinable())
        workerThread.join();
}

void SpectrumController::ReapplyAllParams()
{
    // Every setting follows its value, the correction is rebuilt whatever
    // changed, and the Live FFT starts afresh (its parameter's own steps).
    for (int index = 0; index < numParameters; ++index)
        parameterSpec (index).apply (*this, paramValues[static_cast<size_t> (index)].load (std::memory_order_relaxed));

    requestRecompute();
}

void SpectrumController::applyParameter (int index, float value) noexcept
{
    paramValues[static_cast<size_t> (index)].store (value, std::memory_order_relaxed);

    if (parameterSpec (index).apply (*this, value))
        requestRecompute();
    else
        wakeWorker();
}

void SpectrumController::setHostRate (double rate)
{
    hostSampleRate.store (static_cast<int> (rate));
    player.setSampleRate (rate);
    ReapplyAllParams();
    restartCapture();
}

void SpectrumController::requestRecompute() noexcept
{
    needsRecompute.store (true, std::memory_order_release);
    wakeWorker();
}

void SpectrumController::captureSamples (const float* samples, int numSamples, int correctionIndex) noexcept
{
    auto& heard = correction (correctionIndex);
    appendToRing (heard.captureRing, heard.captureWritePos, heard.inputPower, heard.ringGeneration, captureGeneration.load (std::memory_order_acquire),
                  hostSampleRate.load (std::memory_order_relaxed), samples, numSamples);
}

void SpectrumController::captureSecondSamples (const float* samples, int numSamples, int correctionIndex) noexcept
{
    if (auto* input = correction (correctionIndex).secondInput.load (std::memory_order_acquire))
        appendToRing (input->ring, input->writePos, input->power, input->ringGeneration, input->generation.load (std::memory_order_acquire),
                      hostSampleRate.load (std::memory_order_relaxed), samples, numSamples);
}

void SpectrumController::openSecondInput (bool open)
{
    if (open)
        for (int index = 0; index < maxCorrections; ++index)
            correction (index).openSecondInput();

    secondInputOpen.store (open);
}

int SpectrumController::samplesToNextWindow (bool fromSecondInput, int correctionIndex) const noexcept
{
    const auto& heard = correction (correctionIndex);
    const auto* input = fromSecondInput ? heard.secondInput.load (std::memory_order_acquire) : nullptr;
    const auto& writePos = input != nullptr ? input->writePos : heard.captureWritePos;
    return analysisSizeAt (hostSampleRate.load()) - writePos.load (std::memory_order_relaxed);
}

int SpectrumController::followWindowsAt (int sampleRate) const noexcept
{
    const auto seconds = followSeconds.load (std::memory_order_relaxed);

    if (seconds <= 0.0f || sampleRate <= 0)
        return 0;

    return std::max (2, static_cast<int> (std::lround (static_cast<double> (seconds) * sampleRate / hopSizeAt (sampleRate))));
}

void SpectrumController::restartWindows() noexcept
{
    for (int index = 0; index < maxCorrections; ++index)
        correction (index).captureWritePos.store (0, std::memory_order_relaxed);
}

void SpectrumController::restartCapture() noexcept
{
    for (int index = 0; index < maxCorrections; ++index)
    {
        auto& each = correction (index);
        each.captureWritePos.store (0);

        if (auto* input = each.secondInput.load (std::memory_order_acquire))
        {
            input->writePos.store (0);
            input->generation.fetch_add (1, std::memory_order_acq_rel);
        }
    }

    captureGeneration.fetch_add (1, std::memory_order_acq_rel);
}

void SpectrumController::requestLiveFramesClear() noexcept
{
    liveFramesClearPending.store (true, std::memory_order_release);
}

std::vector<std::vector<float>> SpectrumController::copyLiveFrames()
{
    const std::scoped_lock guard (liveFramesLock);

    if (liveFramesClearPending.exchange (false, std::memory_order_acq_rel))
        liveFrames.clear();

    return liveFrames;
}

} // namespace Quillmatch
