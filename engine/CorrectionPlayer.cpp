#include "engine/CorrectionPlayer.h"

#include "engine/MatchMode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace Quillmatch
{

CorrectionPlayer::CorrectionPlayer (ConvolverExchange& exchangeToUse, InputHistory& historyToUse) noexcept
    : exchange (exchangeToUse),
      history (historyToUse)
{
}

CorrectionPlayer::~CorrectionPlayer()
{
    delete active;
    delete incoming;
    delete waiting;
}

void CorrectionPlayer::setSampleRate (double sampleRate)
{
    const auto before = curve.length();
    curve.setSampleRate (sampleRate);
    const auto after = curve.length();
    dryLoudness.setSampleRate (sampleRate);
    correctedLoudness.setSampleRate (sampleRate);

    // The trim moves with a time constant of 50 ms.
    trimSmoothing = static_cast<float> (1.0 - std::exp (-1.0 / (0.05 * std::max (sampleRate, 1.0))));
    const auto rescaled = [before, after] (int position)
    { return static_cast<int> ((static_cast<std::int64_t> (position) * after + before / 2) / before); };

    wetPosition = rescaled (wetPosition);
    switchPosition = rescaled (switchPosition);
    levelPosition = rescaled (levelPosition);
}

int CorrectionPlayer::heldCount() const noexcept
{
    return (active != nullptr ? 1 : 0) + (incoming != nullptr ? 1 : 0) + (waiting != nullptr ? 1 : 0);
}

void CorrectionPlayer::process (float* left, float* right, int numSamples, bool wet, bool levelMatch) noexcept
{
    if (numSamples <= 0)
        return;

    // Claimed before this block enters the history: a pair is never primed
    // past the block it is about to be run on.
    const auto blockStart = history.end();
    claimNewestPair();
    history.write (left, right != nullptr ? right : left, numSamples);

    const auto first = std::exchange (fresh, false);
    realign (first, wet);
    delayDry (left, right, blockStart, numSamples);
    wantsWet = wet;
    matchesLevel = levelMatch;
    play (left, right, blockStart, numSamples, first);
    resumeWhenAligned (blockStart + static_cast<std::uint64_t> (numSamples));
    fadeLevel (left, right, numSamples);
}

void CorrectionPlayer::play (float* left, float* right, std::uint64_t blockStart, int numSamples, bool first) noexcept
{
    const auto length = curve.length();
    const auto wet = wantsWet;
    wetPosition = std::min (wetPosition, length);
    switchPosition = std::min (switchPosition, length);

    if (wetStep == 0)
        wetStep = wet && wetPosition < length ? 1 : (! wet && wetPosition > 0 ? -1 : 0);

    if (wetPosition == 0 && wetStep <= 0)
    {
        // Nothing is heard and nothing runs; a switch under way is over.
        if (incoming != nullptr)
            finishSwitch();

        return;
    }

    const auto waitingReady = waiting != nullptr && catchUpWaitingPair (blockStart, numSamples, first);

    if (active == nullptr || active->position != blockStart)
    {
        // Only while dry and about to fade in, or silent after a
        // realignment: the correction is heard from a pair that is up to
        // date with the input and has the output's latency, or not at all.
        if (! waitingReady || waiting->latency != outputLatency)
        {
            if (waiting == nullptr)
                exchange.requestPrimedPair();

            wetStep = 0;
            return;
        }

        exchange.retire (active);
        active = waiting;
        levelMeasureStale = true;
        waiting = nullptr;
    }
    else if (waitingReady && incoming == nullptr && waiting->latency == outputLatency)
    {
        incoming = waiting;
        waiting = nullptr;
        switchPosition = 0;
    }

    // The first block after a start or a reset follows no audio of ours: it
    // is heard as asked for at once.
    if (first && wetStep > 0)
    {
        wetPosition = length;
        wetStep = 0;
    }

    // Both channels of a pair are run before either is written: a Mid/Side
    // pair's left and right each need the mid and the side.
    runPair (*active, left, right, blockStart, numSamples, activeOutput.data(), activeRightOutput.data());

    if (incoming != nullptr)
        runPair (*incoming, left, right, blockStart, numSamples, incomingOutput.data(), incomingRightOutput.data());

    if (matchesLevel || levelTrim != 1.0f)
        trimToDryLoudness (left, right, numSamples);

    renderChannel (left, activeOutput.data(), incomingOutput.data(), numSamples);

    if (right != nullptr)
        renderChannel (right, activeRightOutput.data(), incomingRightOutput.data(), numSamples);

    active->position += static_cast<std::uint64_t> (numSamples);

    if (incoming != nullptr)
    {
        incoming->position += static_cast<std::uint64_t> (numSamples);
        switchPosition = std::min (switchPosition + numSamples, length);

        if (switchPosition == length)
            finishSwitch();
    }

    wetPosition = std::clamp (wetPosition + wetStep * numSamples, 0, length);

    if (wetPosition == 0 || wetPosition == length)
        wetStep = 0;
}

void CorrectionPlayer::reset() noexcept
{
    // Longer than any response the engine makes (32768 samples above 96 kHz),
    // then up to a whole number of every pair's cycle (their blocks never
    // exceed 1024 samples).
    constexpr std::uint64_t longestCycle = 4096;
    const auto before = history.end();
    const auto silence = static_cast<int> (32768 + (longestCycle - (before + 32768) % longestCycle) % longestCycle);
    auto& zeros = activeOutput;
    std::fill (zeros.begin(), zeros.end(), 0.0f);

    for (int written = 0; written < silence;)
    {
        const auto count = std::min (silence - written, static_cast<int> (zeros.size()));
        history.write (zeros.data(), zeros.data(), count);
        written += count;
    }

    // What came before is silence, longer than any response: every pair held
    // starts its stream afresh in it, the playing one at its end and one
    // waiting out of step with that, at places that follow from their cycles
    // alone. What follows a reset is then worked out alike, to the bit,
    // whatever was played and primed before.
    if (incoming != nullptr)
        finishSwitch();

    const auto end = static_cast<std::int64_t> (history.end());
    StreamPhase anchor { end, 1 };

    for (auto* pair : { active, waiting })
    {
        if (pair == nullptr)
            continue;

        pair->leftConvolver.reset();
        pair->rightConvolver.reset();
        pair->origin = originOutOfStep (anchor, cycleOf (*pair), end);
        pair->position = static_cast<std::uint64_t> (pair->origin);
        pair->consume (history, static_cast<std::uint64_t> (end), static_cast<int> (end - pair->origin), incomingOutput.data(), static_cast<int> (incomingOutput.size()));
        anchor = { pair->origin, cycleOf (*pair) };
    }

    // The pair claimed last is the one new pairs work out of step with.
    exchange.restartedClaimedPair (anchor);

    // Nothing is measured yet of what follows.
    dryLoudness.reset();
    correctedLoudness.reset();
    levelTrim = 1.0f;
    publishedTrim.store (1.0f, std::memory_order_relaxed);

    // Heard at once from the pair playing, now up to date.
    wetPosition = wantsWet && active != nullptr ? curve.length() : 0;
    wetStep = 0;
    fresh = true;
}

void CorrectionPlayer::claimNewestPair() noexcept
{
    // The newest pair waits in the exchange while a switch runs, and is only
    // claimed while every pair held can still be handed back.
    if (incoming != nullptr || exchange.retireRoom() <= heldCount())
        return;

    if (auto* newest = exchange.take())
    {
        exchange.retire (waiting);
        waiting = newest;
        newestLatency = newest->latency;
    }
}

bool CorrectionPlayer::catchUpWaitingPair (std::uint64_t blockStart, int numSamples, bool afterSilence) noexcept
{
    if (waiting->position > blockStart)
    {
        exchange.retire (waiting);
        waiting = nullptr;
        exchange.requestPrimedPair();
        return false;
    }

    // A block runs at most three blocks' worth of convolution: the active
    // pair and either up to twice the block of catching up, or up to one
    // block of it and the incoming pair's first block of a switch. Each block
    // so closes one block of the lag.
    const auto spare = std::max (numSamples, static_cast<int> (ConvolverPair::blockSize));

    // A pair further behind than three crossfades of audio would be heard
    // late (the input ran ahead of the worker: a host driving real-time
    // blocks faster than real time, a worker held up), and another would be
    // as late: this one starts afresh from silence three crossfades back, as
    // at a cold start, and is caught up from there and heard through the
    // crossfade. Only the part of its response longer than three crossfades
    // misses what came before. After a start or a reset what came before is
    // silence, and the pair starts at this block.
    const auto lead = afterSilence ? 0 : std::min<std::uint64_t> (blockStart, static_cast<std::uint64_t> (3 * curve.length()));
    auto lag = blockStart - waiting->position;

    if (lag > static_cast<std::uint64_t> (spare) + lead)
    {
        waiting->leftConvolver.reset();
        waiting->rightConvolver.reset();
        waiting->position = blockStart - lead;
        waiting->origin = static_cast<std::int64_t> (waiting->position);
        exchange.restartedClaimedPair ({ waiting->origin, cycleOf (*waiting) });
        lag = lead;
    }

    const auto ready = lag <= static_cast<std::uint64_t> (spare);
    waiting->consume (history, blockStart, ready ? static_cast<int> (lag) : 2 * spare, incomingOutput.data(), static_cast<int> (incomingOutput.size()));
    return ready;
}

void CorrectionPlayer::runPair (ConvolverPair& pair, const float* dryLeft, const float* dryRight, std::uint64_t from, int numSamples, float* outLeft,
                                float* outRight) noexcept
{
    if (! pair.ready)
    {
        std::copy_n (dryLeft, numSamples, outLeft);

        if (dryRight != nullptr)
            std::copy_n (dryRight, numSamples, outRight);

        return;
    }

    // A mono input is its own mid, with no side: the left convolver alone.
    if (pair.coding != ChannelCoding::direct && dryRight != nullptr)
    {
        auto* mid = midInput.data();
        auto* side = sideInput.data();
        history.copy (0, from, numSamples, mid);
        history.copy (1, from, numSamples, side);
        encodeChannels (pair.coding, mid, side, numSamples);
        pair.leftConvolver.process (mid, outLeft, static_cast<size_t> (numSamples));
        pair.rightConvolver.process (side, outRight, static_cast<size_t> (numSamples));
        decodeChannels (pair.coding, outLeft, outRight, numSamples);
        return;
    }

    const auto convolve = [&] (fftconvolver::FFTConvolver& convolver, int channel, float* output)
    {
        for (int done = 0; done < numSamples;)
        {
            int count = 0;
            const auto* input = history.span (channel, from + static_cast<std::uint64_t> (done), numSamples - done, count);
            convolver.process (input, output + done, static_cast<size_t> (count));
            done += count;
        }
    };

    convolve (pair.leftConvolver, 0, outLeft);

    if (dryRight != nullptr)
        convolve (pair.rightConvolver, 1, outRight);
}

void CorrectionPlayer::renderChannel (float* io, float* corrected, const float* next, int numSamples) noexcept
{
    const auto length = curve.length();

    if (incoming == nullptr && wetStep == 0 && wetPosition == length)
    {
        std::copy_n (corrected, numSamples, io);
        return;
    }

    if (incoming != nullptr)
    {
        for (int i = 0, s = switchPosition; i < numSamples; ++i)
        {
            s = std::min (s + 1, length);
            const auto x = curve[s];
            corrected[i] = (1.0f - x) * corrected[i] + x * next[i];
        }
    }

    for (int i = 0, w = wetPosition; i < numSamples; ++i)
    {
        w = std::clamp (w + wetStep, 0, length);
        const auto g = curve[w];
        io[i] = (1.0f - g) * io[i] + g * corrected[i];
    }
}

void CorrectionPlayer::finishSwitch() noexcept
{
    exchange.retire (active);
    active = incoming;
    levelMeasureStale = true;
    incoming = nullptr;
    switchPosition = 0;
}

} // namespace Quillmatch
