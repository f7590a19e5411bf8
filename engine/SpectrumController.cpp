#include "engine/SpectrumController.h"

#include <algorithm>
#include <cmath>

namespace Quillmatch
{
namespace
{
// Appends to an input's capture ring, carrying on its window under way and
// its running power. A capture started or stopped since the last block
// restarts the ring, whatever this block wrote back over the message
// thread's reset.
void appendToRing (CaptureInput& input, int hostRate, const float* samples, int numSamples) noexcept
{
    const auto generation = input.generation.load (std::memory_order_acquire);
    auto position = input.writePos.load (std::memory_order_relaxed);

    if (generation != input.ringGeneration)
    {
        input.ringGeneration = generation;
        position = 0;
    }

    auto power = input.power.load (std::memory_order_relaxed);
    input.ring.write (samples, numSamples, position, power, generation, analysisSizeAt (hostRate), hopSizeAt (hostRate));
    input.power.store (power, std::memory_order_relaxed);
    input.writePos.store (position, std::memory_order_relaxed);
}
} // namespace

SpectrumController::SpectrumController (bool startWorkerThread)
{
    convolvers.setWake (&workerWake);
    player.setSampleRate (hostSampleRate.load());
    reference.setSampleRate (hostSampleRate.load());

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

void SpectrumController::setHostRate (double rate)
{
    hostSampleRate.store (static_cast<int> (rate));
    player.setSampleRate (rate);
    reference.setSampleRate (rate);
    ReapplyAllParams();
    restartCapture();
}

void SpectrumController::captureSamples (const float* samples, int numSamples, int correctionIndex) noexcept
{
    appendToRing (mainInputs[static_cast<size_t> (correctionIndex)], hostSampleRate.load (std::memory_order_relaxed), samples, numSamples);
}

void SpectrumController::captureSecondSamples (const float* samples, int numSamples, int correctionIndex) noexcept
{
    if (auto* input = secondInputs[static_cast<size_t> (correctionIndex)].load (std::memory_order_acquire))
        appendToRing (*input, hostSampleRate.load (std::memory_order_relaxed), samples, numSamples);
}

void SpectrumController::openSecondInput (bool open)
{
    for (size_t index = 0; open && index < secondInputStorage.size(); ++index)
    {
        if (secondInputStorage[index] != nullptr)
            continue;

        // Made without zeroing its ring, which holds nothing it has not
        // written.
        secondInputStorage[index] = std::make_unique_for_overwrite<CaptureInput>();
        secondInputs[index].store (secondInputStorage[index].get(), std::memory_order_release);
    }

    if (open)
        reference.open();

    secondInputOpen.store (open);
}

int SpectrumController::samplesToNextWindow (bool fromSecondInput, int correctionIndex) const noexcept
{
    const auto index = static_cast<size_t> (correctionIndex);
    const auto* second = fromSecondInput ? secondInputs[index].load (std::memory_order_acquire) : nullptr;
    const auto& input = second != nullptr ? *second : mainInputs[index];
    return analysisSizeAt (hostSampleRate.load()) - input.writePos.load (std::memory_order_relaxed);
}

void SpectrumController::restartWindows() noexcept
{
    for (auto& input : mainInputs)
        input.writePos.store (0, std::memory_order_relaxed);
}

void SpectrumController::restartCapture() noexcept
{
    for (size_t index = 0; index < mainInputs.size(); ++index)
        for (auto* input : { &mainInputs[index], secondInputs[index].load (std::memory_order_acquire) })
            if (input != nullptr)
            {
                input->writePos.store (0);
                input->generation.fetch_add (1, std::memory_order_acq_rel);
            }
}

} // namespace Quillmatch
