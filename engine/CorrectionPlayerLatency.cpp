#include "engine/CorrectionPlayer.h"

#include <algorithm>

namespace Quillmatch
{

// At the start of a block: a realignment begins when the newest pair's
// latency differs from the output's, and takes place once the output has
// faded out. The first block after a start or a reset follows no audio of
// ours: it takes the newest latency at once.
void CorrectionPlayer::realign (bool first, bool wet) noexcept
{
    const auto length = curve.length();
    levelPosition = std::min (levelPosition, length);

    if (first)
    {
        adoptLatency();
        levelPosition = length;
        levelStep = 0;
        return;
    }

    if (levelStep == 0 && levelPosition == length && newestLatency != outputLatency)
        levelStep = -1;

    if (levelPosition > 0 || levelStep > 0 || newestLatency == outputLatency)
        return;

    adoptLatency();

    // Silent, nothing is left to fade: a correction no longer asked for is
    // simply gone.
    if (! wet)
    {
        wetPosition = 0;
        wetStep = 0;
    }
}

// Every pair of another latency than the newest goes (the active and the
// incoming one share theirs); the correction is then heard from the newest
// pair once it is up to date.
void CorrectionPlayer::adoptLatency() noexcept
{
    outputLatency = newestLatency;

    for (auto** pair : { &active, &incoming, &waiting })
    {
        if (*pair != nullptr && (*pair)->latency != outputLatency)
        {
            exchange.retire (*pair);
            *pair = nullptr;
        }
    }

    switchPosition = 0;
}

// After the block has played: a silent output comes back once what it plays
// has the output's latency, the dry signal alone or the correction from a
// pair up to date.
void CorrectionPlayer::resumeWhenAligned (std::uint64_t blockEnd) noexcept
{
    if (levelPosition > 0 || levelStep > 0 || newestLatency != outputLatency)
        return;

    const auto heard = wetPosition > 0 || wetStep > 0;

    if (! heard || (active != nullptr && active->position == blockEnd))
        levelStep = 1;
}

// The dry signal of a delaying correction comes from the history, as far
// behind the block as the correction delays it (silence before the history
// began).
void CorrectionPlayer::delayDry (float* left, float* right, std::uint64_t blockStart, int numSamples) noexcept
{
    if (outputLatency == 0)
        return;

    const auto delay = static_cast<std::uint64_t> (outputLatency);
    const auto silent = blockStart < delay ? static_cast<int> (std::min<std::uint64_t> (delay - blockStart, static_cast<std::uint64_t> (numSamples))) : 0;
    const auto from = blockStart + static_cast<std::uint64_t> (silent) - delay;

    for (auto* channel : { left, right })
    {
        if (channel == nullptr)
            continue;

        std::fill_n (channel, silent, 0.0f);

        for (int done = silent; done < numSamples;)
        {
            int count = 0;
            const auto* delayed = history.span (channel == left ? 0 : 1, from + static_cast<std::uint64_t> (done - silent), numSamples - done, count);
            std::copy_n (delayed, count, channel + done);
            done += count;
        }
    }
}

// A fade to silence moves far more of the sound than a crossfade between
// two corrections: on the crossfade's raised cosine its splatter would
// stand out (-83 dB above 2 kHz on a -6 dBFS bass tone). The same curve
// eased once more (3x^2 - 2x^3 of it) takes the same time and leaves its
// splatter under -105 dB.
void CorrectionPlayer::fadeLevel (float* left, float* right, int numSamples) noexcept
{
    const auto length = curve.length();

    if (levelStep == 0 && levelPosition == length)
        return;

    for (auto* channel : { left, right })
    {
        if (channel == nullptr)
            continue;

        for (int i = 0, p = levelPosition; i < numSamples; ++i)
        {
            p = std::clamp (p + levelStep, 0, length);
            const auto x = curve[p];
            channel[i] *= x * x * (3.0f - 2.0f * x);
        }
    }

    levelPosition = std::clamp (levelPosition + levelStep * numSamples, 0, length);

    if (levelPosition == 0 || levelPosition == length)
        levelStep = 0;
}

} // namespace Quillmatch
