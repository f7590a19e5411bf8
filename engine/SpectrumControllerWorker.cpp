#include "engine/SpectrumController.h"

#include "engine/WindowAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace Quillmatch
{
namespace
{
// A correction with no response plays the audio unchanged: with the
// latency of the others, as a delayed impulse, so that every channel and
// the dry signal stay aligned.
std::vector<float> delayedIfEmpty (const std::vector<float>& response, int latency)
{
    if (! response.empty() || latency == 0)
        return response;

    std::vector<float> delayed (static_cast<size_t> (latency) + 1, 0.0f);
    delayed.back() = 1.0f;
    return delayed;
}
} // namespace

// Each correction's windows are its own, so the order in which corrections
// are served changes nothing they hold.
bool SpectrumController::analyseNextWindow()
{
    for (int index = 0; index < maxCorrections; ++index)
        if (analyseNextWindow (index))
            return true;

    return false;
}

bool SpectrumController::analyseNextWindow (int correctionIndex)
{
    auto* second = secondInputs[static_cast<size_t> (correctionIndex)].load (std::memory_order_acquire);
    return analyseWindowOf (correctionIndex, mainInputs[static_cast<size_t> (correctionIndex)], false)
           || (second != nullptr && analyseWindowOf (correctionIndex, *second, true));
}

bool SpectrumController::analyseWindowOf (int correctionIndex, CaptureInput& input, bool fromSecondInput)
{
    auto* window = input.ring.take();

    if (window == nullptr)
        return false;

    analyseWindow (correctionIndex, window, input.ring.takenSize(), input.ring.takenLevelDb(), input.ring.takenStamp(), fromSecondInput);
    return true;
}

void SpectrumController::analyseWaitingWindows (int correctionIndex)
{
    const std::scoped_lock turn (turnLock);

    while (analyseNextWindow (correctionIndex))
    {
    }
}

void SpectrumController::analyseWindow (float* window, float level)
{
    analyseWindow (0, window, analysisSizeAt (hostSampleRate.load()), level, mainInputs[0].generation.load (std::memory_order_acquire), false);
}

void SpectrumController::analyseWindow (int correctionIndex, float* window, int size, float level, std::uint32_t generation, bool fromSecondInput)
{
    // A window taken at another rate than the host's now (the rate changed
    // while it waited) stands on another grid, and belongs to no side.
    if (size != analysisSizeAt (hostSampleRate.load()))
        return;

    // Captured before a capture from its input started or stopped: it
    // belongs to neither side.
    const auto index = static_cast<size_t> (correctionIndex);
    const auto& input = fromSecondInput ? *secondInputs[index].load (std::memory_order_acquire) : mainInputs[index];

    if (generation != input.generation.load (std::memory_order_acquire))
        return;

    // Only the sides listening to the input the window came from hear it;
    // the live display shows what the first correction hears of the main
    // input.
    const auto hears = [&] (Side side)
    { return capturing (side).load() && listensToSecondInput (side) == fromSecondInput; };
    addWindow (correctionIndex, window, size, level, hears (Side::target), hears (Side::source), live.load() && ! fromSecondInput && correctionIndex == 0);
}

void SpectrumController::recompute()
{
    const auto mode = matchMode.load();
    std::vector<float> response;
    std::vector<float> secondResponse;
    int latency = 0;

    {
        const std::scoped_lock guard (engineLock);
        buildCorrections (mode);
        response = liveIr;
        latency = liveLatency;

        if (channelPlan (mode).apart())
            secondResponse = secondCorrection.liveIr;
    }

    // Only a different live response is worth a switch: the same samples
    // would crossfade the audio with itself.
    const auto same = [] (const std::vector<float>& a, const std::vector<float>& b)
    { return a.size() == b.size() && (a.empty() || std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0); };

    const auto unchanged = pairPublished && mode == publishedMode && latency == publishedLatency && same (response, publishedIr) && same (secondResponse, publishedSecondIr);

    if (! unchanged)
    {
        publishedIr = std::move (response);
        publishedSecondIr = std::move (secondResponse);
        publishedMode = mode;
        publishedLatency = latency;
        publishPrimedPair();
    }

    updateCounter.fetch_add (1);
}

void SpectrumController::publishPrimedPair()
{
    // Priming fails only when the audio thread overwrote history this thread
    // was still reading; a second attempt then starts from newer input.
    for (int attempt = 0;; ++attempt)
    {
        const auto& plan = channelPlan (publishedMode);
        auto pair = plan.apart() ? makeConvolverPair (delayedIfEmpty (publishedIr, publishedLatency), delayedIfEmpty (publishedSecondIr, publishedLatency))
                                 : makeConvolverPair (delayedIfEmpty (publishedIr, publishedLatency));
        pair->coding = plan.coding;
        pair->latency = publishedLatency;

        if (primeFromHistory (*pair, inputHistory, std::max (liveIrLength(), static_cast<int> (publishedIr.size())), convolvers.claimedPhase(), primingScratch) || attempt == 2)
        {
            convolvers.publish (std::move (pair));
            pairPublished = true;
            return;
        }
    }
}

bool SpectrumController::runTurn()
{
    const std::scoped_lock turn (turnLock);

    // Every window waiting, in every correction, is analysed before one
    // recompute: a host's large block completes several at once.
    auto analysed = false;

    while (analyseNextWindow())
        analysed = true;

    const auto primeRequested = convolvers.takePrimeRequest();

    if (needsRecompute.exchange (false, std::memory_order_acq_rel))
        recompute();

    // The audio thread asks when the pairs it holds fell behind its input
    // (the correction was not heard for a while).
    if (primeRequested && ! convolvers.hasPending())
        publishPrimedPair();

    convolvers.freeRetired();
    return analysed;
}

std::unique_lock<std::mutex> SpectrumController::holdTurns()
{
    turnsHeldOff.fetch_add (1);
    std::unique_lock<std::mutex> held (turnLock);
    turnsHeldOff.fetch_sub (1);
    return held;
}

void SpectrumController::runTurnsNow()
{
    while (runTurn())
    {
    }
}

bool SpectrumController::hasWindowsToWatch() const noexcept
{
    return captureTarget.load() || captureSource.load() || live.load();
}

bool SpectrumController::hasWindowWaiting() const noexcept
{
    for (size_t index = 0; index < mainInputs.size(); ++index)
    {
        const auto* second = secondInputs[index].load (std::memory_order_acquire);

        if (mainInputs[index].ring.isReady() || (second != nullptr && second->ring.isReady()))
            return true;
    }

    return false;
}

void SpectrumController::runWorker()
{
    // While windows come (a capture, Live FFT), turns are paced by deadline
    // rather than by a pause after the work, a window already waiting is
    // taken at once, and at high rates a turn comes at least twice per hop (a
    // window arrives every 10.7 ms at 192 kHz).
    //
    // Otherwise the worker sleeps until it is woken: by a parameter, a
    // capture, a load, a restore, a rate change, a stop, and by the audio
    // thread when it asks for a primed pair or hands one back. An instance
    // that only plays its correction, or does nothing, costs no turns.
    //
    // The paced wait is on a condition variable: the semaphore's timed wait
    // in this standard library polls with sleeps that grow, waking far more
    // often than the pace asks for.
    using namespace std::chrono;
    auto deadline = steady_clock::now();

    while (! stopWorker.load())
    {
        if (hasWindowsToWatch())
        {
            const auto rate = std::max (hostSampleRate.load(), 8000);
            const auto halfHop = duration_cast<steady_clock::duration> (duration<double> (0.5 * hopSizeAt (rate) / rate));
            const auto period = std::min<steady_clock::duration> (milliseconds (10), halfHop);

            // After a long turn the next one is due at once, without a burst
            // of catching up.
            deadline = std::max (deadline + period, steady_clock::now());

            if (! hasWindowWaiting())
            {
                std::unique_lock lock (workerWaitLock);
                workerPace.wait_until (lock, deadline, [this]
                                       { return stopWorker.load(); });
            }
        }
        else
        {
            workerWake.sleepUnless ([this]
                                    { return stopWorker.load() || needsRecompute.load() || convolvers.primeRequested() || convolvers.retiredCount() > 0 || hasWindowsToWatch(); });
            deadline = steady_clock::now();
        }

        while (turnsHeldOff.load() > 0 && ! stopWorker.load())
            std::this_thread::yield();

        if (stopWorker.load())
            break;

        runTurn();
    }
}

} // namespace Quillmatch
