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
float levelDbOfPower (float power) noexcept
{
    return 20.0f * std::log10 (std::sqrt (power));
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
    auto& heard = correction (correctionIndex);
    auto& ring = heard.captureRing;

    if (auto* window = ring.take())
    {
        analyseWindow (heard, window, ring.takenSize(), levelDbOfPower (ring.takenPower()), ring.takenStamp(), false);
        return true;
    }

    auto* second = heard.secondInput.load (std::memory_order_acquire);

    if (auto* window = second != nullptr ? second->ring.take() : nullptr)
    {
        analyseWindow (heard, window, second->ring.takenSize(), levelDbOfPower (second->ring.takenPower()), second->ring.takenStamp(), true);
        return true;
    }

    return false;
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
    analyseWindow (*this, window, analysisSizeAt (hostSampleRate.load()), level, captureGeneration.load (std::memory_order_acquire), false);
}

void SpectrumController::analyseWindow (Correction& heard, float* window, int size, float level, std::uint32_t generation, bool fromSecondInput)
{
    // A window taken at another rate than the host's now (the rate changed
    // while it waited) stands on another grid, and belongs to no side.
    if (size != analysisSizeAt (hostSampleRate.load()))
        return;

    const auto& spectrum = windowSpectrum.of (window, size);

    // Only the sides listening to the input the window came from hear it.
    const auto hears = [&] (Side side)
    { return capturing (side).load() && listensToSecondInput (side) == fromSecondInput; };
    const auto capturingTarget = hears (Side::target);
    const auto capturingSource = hears (Side::source);

    // Captured before a capture from its input started or stopped: it
    // belongs to neither side.
    const auto& current = fromSecondInput ? heard.secondInput.load (std::memory_order_acquire)->generation : captureGeneration;

    if (generation != current.load (std::memory_order_acquire))
        return;

    if (capturingTarget || capturingSource)
    {
        const std::scoped_lock guard (engineLock);
        const auto hostRate = hostSampleRate.load();
        const auto limit = followWindowsAt (hostRate);

        if (size != analysisSizeAt (hostRate))
            return;

        if (capturingTarget)
            accumulateWindow (heard.targetResponse, heard.targetGateDb, spectrum, level, hostRate, limit);

        if (capturingSource)
            accumulateWindow (heard.sourceResponse, heard.sourceGateDb, spectrum, level, hostRate, limit);
    }

    // The live display shows what the first correction hears.
    if (live.load() && ! fromSecondInput && &heard == this)
        appendLiveFrame (spectrum);

    updateCounter.fetch_add (1);

    if (capturingTarget || capturingSource)
        needsRecompute.store (true, std::memory_order_release);
}

void SpectrumController::appendLiveFrame (std::vector<float> frame)
{
    const std::scoped_lock guard (liveFramesLock);

    if (liveFramesClearPending.exchange (false, std::memory_order_acq_rel))
        liveFrames.clear();

    liveFrames.push_back (std::move (frame));

    if (liveFrames.size() > static_cast<size_t> (maxLiveFrames))
        liveFrames.erase (liveFrames.begin());
}

// Only the plan's corrections are built: while one correction plays both
// channels, the second's responses would go unheard. A new Match Mode asks
// for a recompute.
void SpectrumController::buildCorrections (MatchMode mode)
{
    const auto settings = curveSettings();
    const auto hostRate = hostSampleRate.load();
    const auto normalise = normalizeOutput.load();
    const auto exportLength = irLength.load();
    const auto exportRate = irSampleRate.load();
    const auto liveLength = liveIrLengthAt (hostRate);

    for (int index = 0; index < channelPlan (mode).corrections; ++index)
    {
        auto& built = correction (index);
        built.buildCurve (settings);
        built.liveIr = built.synthesise (liveLength, hostRate, hostRate, normalise);

        // The export is usually the live response itself (8192 samples at
        // the host rate): the same synthesis twice would give the same
        // samples and the same peak.
        built.exportedIr = exportLength == liveLength && exportRate == hostRate ? built.liveIr : built.synthesise (exportLength, exportRate, hostRate, normalise);
    }
}

void SpectrumController::buildResponses()
{
    {
        const std::scoped_lock guard (engineLock);
        buildCorrections (matchMode.load());
    }

    updateCounter.fetch_add (1);
}

void SpectrumController::recompute()
{
    const auto mode = matchMode.load();
    std::vector<float> response;
    std::vector<float> secondResponse;

    {
        const std::scoped_lock guard (engineLock);
        buildCorrections (mode);
        response = liveIr;

        if (channelPlan (mode).apart())
            secondResponse = secondCorrection.liveIr;
    }

    // Only a different live response is worth a switch: the same samples
    // would crossfade the audio with itself.
    const auto same = [] (const std::vector<float>& a, const std::vector<float>& b)
    { return a.size() == b.size() && (a.empty() || std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0); };

    const auto unchanged = pairPublished && mode == publishedMode && same (response, publishedIr) && same (secondResponse, publishedSecondIr);

    if (! unchanged)
    {
        publishedIr = std::move (response);
        publishedSecondIr = std::move (secondResponse);
        publishedMode = mode;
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
        auto pair = plan.apart() ? makeConvolverPair (publishedIr, publishedSecondIr) : makeConvolverPair (publishedIr);
        pair->coding = plan.coding;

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
    for (int index = 0; index < maxCorrections; ++index)
    {
        const auto& heard = correction (index);
        const auto* input = heard.secondInput.load (std::memory_order_acquire);

        if (heard.captureRing.isReady() || (input != nullptr && input->ring.isReady()))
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
