/*
 * Changes and copies out the target and source responses that the corrections hold, with
 * engineLock held around each access to them. Replacing a side calls replacingSide under the lock,
 * alters the data and then requests a recompute; clearing and swapping also rebuild the curves
 * before the lock is released. Adding to a side instead compares a generation the caller brings
 * along, and gives up when it no longer fits. Readers get copies, so they need no lock afterwards,
 * and updateCounter is raised only after the change it marks.
 */
#include "engine/MatchingCore.h"

#include "engine/Regrid.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Quillmatch
{
namespace
{
// Adds the windows of one response to a side, as a capture adds its own: the
// sums and counts add up. When the two stand on different grids (rates or
// sizes), both are brought to the host's grid first.
void addResponse (FrequencyResponse& side, const FrequencyResponse& added, int hostRate)
{
    // An empty side has nothing to add to, and a curve is not a sum of windows, so in both cases
    // the added response takes the side's place whole.
    if (side.blocksProcessed == 0 || side.isCurve)
    {
        side = added;
        return;
    }

    // The scratch responses must live to the end of the function, since from may refer to one of
    // them.
    auto sideScratch = std::make_unique<FrequencyResponse>();
    auto addedScratch = std::make_unique<FrequencyResponse>();
    // Compared before side is altered below; after that step the answer would be a different one.
    const auto sameGrid = side.rateAt (hostRate) == added.rateAt (hostRate) && side.size() == added.size();
    const auto& from = sameGrid ? added : onGridOf (added, hostRate, *addedScratch);

    if (! sameGrid)
    {
        // The rate is written as well, so that the side's stored rate agrees with the grid its
        // magnitudes now stand on.
        side = onGridOf (side, hostRate, *sideScratch);
        side.sampleRate = hostRate;
    }

    // Both responses have the same number of bins by now, so one index serves both. A bin of 8
    // over 4 blocks plus 3 over 1 block becomes 11 over 5.
    for (size_t k = 0; k < side.magnitudes.size(); ++k)
        side.magnitudes[k] += from.magnitudes[k];

    side.blocksProcessed += from.blocksProcessed;
}
} // namespace

// Empties one side in every correction and sets that side's gate back to -90 dB; the other side
// keeps its response and gate.
void MatchingCore::clear (Side side)
{
    const std::scoped_lock guard (engineLock);
    replacingSide (side);

    for (int index = 0; index < maxCorrections; ++index)
    {
        auto& cleared = correction (index);
        cleared.response (side).clear();
        cleared.gateDb (side) = -90.0f;
    }

    // Rebuilt while the lock is still held, so that takeSnapshot cannot pair the emptied side with
    // the curve of its former content.
    buildCurves();
    requestRecompute();
    updateCounter.fetch_add (1);
}

void MatchingCore::swapResponses()
{
    const std::scoped_lock guard (engineLock);
    // Each side receives the other's content, so both count as replaced. The swap below exchanges
    // whole responses, with their block counts, rates and curve flags.
    replacingSide (Side::target);
    replacingSide (Side::source);

    for (int index = 0; index < maxCorrections; ++index)
        std::swap (correction (index).targetResponse, correction (index).sourceResponse);

    buildCurves();
    requestRecompute();
    updateCounter.fetch_add (1);
}

// Loads the same half spectrum into one side of every correction. Unfit input returns false before
// the lock is taken and leaves the side untouched.
bool MatchingCore::loadHalfSpectrum (Side side, const std::vector<float>& values, int sampleRate, bool isCurve)
{
    const auto count = values.size();
    // Takes the largest of three sizes whose half the values can fill: fftSize values give a size
    // of 2 * fftSize. Values beyond the half are ignored.
    const auto size = count >= static_cast<size_t> (maxFftSize / 2) ? maxFftSize : count >= static_cast<size_t> (fftSize) ? 2 * fftSize
                                                                                                                          : fftSize;
    const auto half = size / 2;

    // The count is tested first, so that too short a list is turned down before the range of half
    // values is formed.
    if (count < static_cast<size_t> (fftHalf) || ! std::all_of (values.begin(), values.begin() + half, [] (float v)
                                                                { return std::isfinite (v); }))
        return false;

    {
        const std::scoped_lock guard (engineLock);
        replacingSide (side);

        for (int index = 0; index < maxCorrections; ++index)
        {
            auto& loaded = correction (index).response (side);
            loaded.magnitudes.resize (static_cast<size_t> (size));
            loaded.magnitudes[0] = values[0];

            // The upper bins mirror the lower ones, as in the spectrum of a real signal: values[1]
            // goes to bin 1 and to bin size - 1. Bin 0 has no mirror and is set before the loop.
            for (int k = 1; k < half; ++k)
                loaded.magnitudes[static_cast<size_t> (k)] = loaded.magnitudes[static_cast<size_t> (size - k)] = values[static_cast<size_t> (k)];

            // With a count of 1 the values stand as the sum of a single window, so addResponse can
            // add captures to them. When isCurve is set, it replaces them instead.
            loaded.blocksProcessed = 1;
            loaded.sampleRate = std::max (sampleRate, 0);
            loaded.isCurve = isCurve;
        }
    }

    requestRecompute();
    return true;
}

FrequencyResponse MatchingCore::sideCopy (Side side, int correctionIndex)
{
    const std::scoped_lock guard (engineLock);
    return correction (correctionIndex).response (side);
}

// Replaces the side in one correction only. Without a gate value, the gate that side already has
// stays in force.
void MatchingCore::replaceSide (Side side, FrequencyResponse replacement, std::optional<float> gate, int correctionIndex)
{
    {
        const std::scoped_lock guard (engineLock);
        replacingSide (side);
        auto& replaced = correction (correctionIndex);
        replaced.response (side) = std::move (replacement);

        if (gate.has_value())
            replaced.gateDb (side) = *gate;
    }

    requestRecompute();
}

// The pointers must not be null and must stay valid during the call. Response n goes to correction
// n; surplus ones are ignored, and corrections without one stay as they are.
bool MatchingCore::addToSide (Side side, const std::vector<const FrequencyResponse*>& added, std::uint32_t generation)
{
    {
        const std::scoped_lock guard (engineLock);

        // Compared under the same lock as the sums, so no replacement of the side can slip in
        // between the test and the adding.
        if (sideGeneration (side) != generation)
            return false;

        const auto count = std::min (added.size(), static_cast<size_t> (maxCorrections));

        for (size_t index = 0; index < count; ++index)
            addResponse (correction (static_cast<int> (index)).response (side), *added[index], hostSampleRate.load());
    }

    requestRecompute();
    return true;
}

std::vector<float> MatchingCore::liveIrCopy (int correctionIndex)
{
    // The returned copy is made before the guard is released, so the caller's vector is
    // independent of later rebuilds.
    const std::scoped_lock guard (engineLock);
    return correction (correctionIndex).liveIr;
}

std::vector<float> MatchingCore::makeExportedIr()
{
    std::vector<float> made;

    {
        const std::scoped_lock guard (engineLock);
        exportedIr = ComputeIr (irLength.load(), irSampleRate.load());
        // Copied under the lock, so the caller gets the response made by this call even if another
        // call overwrites exportedIr right after.
        made = exportedIr;
    }

    updateCounter.fetch_add (1);
    return made;
}

// Rebuilds the curves alone and requests no recompute.
void MatchingCore::refreshDeltaResponse()
{
    const std::scoped_lock guard (engineLock);
    buildCurves();
}

// Must be called with engineLock held, as the callers here do.
void MatchingCore::buildCurves()
{
    // Loaded once for all corrections, so a parameter that moves during the loop cannot give them
    // different settings.
    const auto settings = curveSettings();

    for (int index = 0; index < maxCorrections; ++index)
        correction (index).buildCurve (settings);
}

EngineSnapshot MatchingCore::takeSnapshot (int correctionIndex)
{
    EngineSnapshot snapshot;
    // Read before the data: a change that arrives in between leaves the snapshot with the older
    // count, so it can look out of date but never newer than its content.
    snapshot.updateCounter = updateCounter.load();
    snapshot.liveFrames = copyLiveFrames();

    const std::scoped_lock guard (engineLock);
    // The plot draws every side on the host's grid.
    const auto hostRate = hostSampleRate.load();
    const auto& taken = correction (correctionIndex);
    // The snapshot's own response serves as the scratch for the conversion and as the place for
    // its result.
    snapshot.target = onGridOf (taken.targetResponse, hostRate, snapshot.target);
    snapshot.source = onGridOf (taken.sourceResponse, hostRate, snapshot.source);
    snapshot.gainTarget = gainTarget.load();
    snapshot.gainSource = gainSource.load();
    snapshot.deltaResponse = taken.deltaResponse;
    snapshot.deltaValid = taken.deltaValid.load();
    snapshot.heldBand = taken.bandEdges.held;
    snapshot.exportedIr = taken.exportedIr;
    snapshot.phase = builtPhase;
    snapshot.irSampleRate = irSampleRate.load();
    snapshot.hostSampleRate = hostRate;

    const auto& second = secondCorrection;

    // The second curve goes only with correction 0, when the mode's plan keeps the channels apart
    // and the curve is valid. Equal sizes let both curves share one set of bins.
    if (correctionIndex == 0 && channelPlan (matchMode.load()).apart() && second.deltaValid.load() && second.deltaResponse.size() == deltaResponse.size())
        snapshot.secondDeltaResponse = second.deltaResponse;

    return snapshot;
}

} // namespace Quillmatch
