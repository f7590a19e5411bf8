/*
 * Runs known noise through a player holding one published convolver pair and compares what comes
 * out with a direct convolution worked out here. The pair, the exchange, the history and the
 * player are built anew for each case, so no audio state carries over. Expected signals are
 * prepared first, for left and right and for mid and side, and each case then pairs a way of
 * making convolvers with the output it must give. Inputs come from fixed seeds, so a failure
 * repeats exactly.
 */
#include "engine/ConvolverExchange.h"
#include "engine/CorrectionPlayer.h"
#include "engine/InputHistory.h"
#include "engine/MatchMode.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

using namespace Quillmatch;

namespace
{
// Sums directly in the time domain, as a reference independent of the player. The output is as
// long as the signal, so the response's tail past the end is cut off; the bound k <= n treats
// samples before the start as silence.
std::vector<float> convolved (const std::vector<float>& signal, const std::vector<float>& response)
{
    std::vector<float> out (signal.size(), 0.0f);

    for (size_t n = 0; n < signal.size(); ++n)
        for (size_t k = 0; k < response.size() && k <= n; ++k)
            out[n] += response[k] * signal[n - k];

    return out;
}

std::vector<float> noise (int seed, size_t length)
{
    juce::Random random (seed);
    std::vector<float> out (length);

    for (auto& sample : out)
        sample = random.nextFloat() - 0.5f;

    return out;
}

struct Played
{
    std::vector<float> left, right;
};

// Plays a stereo (or, without right, mono) input through a player holding
// one pair, in blocks of an awkward size, the correction heard throughout.
Played play (std::unique_ptr<ConvolverPair> pair, const std::vector<float>& left, const std::vector<float>* right)
{
    // Declared ahead of the player that is built on them, so both outlive it when the function
    // returns.
    ConvolverExchange exchange;
    auto history = std::make_unique<InputHistory>();
    auto player = std::make_unique<CorrectionPlayer> (exchange, *history);
    player->setSampleRate (48000.0);
    // Published before the first block, since the comparison starts at sample 0 and leaves no room
    // for an uncorrected beginning.
    exchange.publish (std::move (pair));

    // The player works in place, so the output starts as a copy of the input.
    Played out { left, right != nullptr ? *right : std::vector<float> {} };

    for (size_t start = 0; start < left.size(); start += 300)
    {
        // The last block may be short: 4000 samples make thirteen blocks of 300 and one of 100.
        const auto count = static_cast<int> (std::min<size_t> (300, left.size() - start));
        player->process (out.left.data() + start, right != nullptr ? out.right.data() + start : nullptr, count, true);
    }

    return out;
}
} // namespace

// Each mode's pair plays what its channels ask for, sample for sample: the
// same response on both (Stereo), one each on left and right, or one on the
// mid and one on the side, decoded back to left and right; a mono input is
// its own mid.
TEST (ChannelPairs, EachModePlaysItsResponsesOnItsChannels)
{
    const std::vector<float> first { 0.5f, 0.25f, -0.125f };
    const std::vector<float> second { -1.0f, 0.0f, 0.3f, 0.1f };
    const auto left = noise (1, 4000);
    const auto right = noise (2, 4000);

    std::vector<float> mid (left.size()), side (left.size());

    for (size_t n = 0; n < left.size(); ++n)
    {
        // With the half in the encoding, decoding is a plain sum and difference: left 0.4 and
        // right 0.2 give mid 0.3 and side 0.1, and back 0.3 + 0.1 and 0.3 - 0.1.
        mid[n] = 0.5f * (left[n] + right[n]);
        side[n] = 0.5f * (left[n] - right[n]);
    }

    const auto midOut = convolved (mid, first);
    const auto sideOut = convolved (side, second);
    std::vector<float> midSideLeft (left.size()), midSideRight (left.size());

    for (size_t n = 0; n < left.size(); ++n)
    {
        midSideLeft[n] = midOut[n] + sideOut[n];
        midSideRight[n] = midOut[n] - sideOut[n];
    }

    const auto stereoPair = [&]
    { return makeConvolverPair (first); };
    const auto leftRightPair = [&]
    { return makeConvolverPair (first, second); };
    const auto midSidePair = [&]
    {
        auto pair = makeConvolverPair (first, second);
        pair->coding = ChannelCoding::midSide;
        return pair;
    };

    const struct
    {
        const char* name;
        // A factory rather than a pair, because play takes ownership of what it gets and the
        // mid/side pair serves two cases.
        std::function<std::unique_ptr<ConvolverPair>()> makePair;
        bool stereo;
        std::vector<float> expectedLeft, expectedRight;
    } cases[] = {
        { "Stereo", stereoPair, true, convolved (left, first), convolved (right, first) },
        { "Left/Right", leftRightPair, true, convolved (left, first), convolved (right, second) },
        { "Mid/Side", midSidePair, true, midSideLeft, midSideRight },
        { "Mid/Side on a mono input", midSidePair, false, convolved (left, first), {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto out = play (c.makePair(), left, c.stereo ? &right : nullptr);

        for (size_t n = 0; n < left.size(); ++n)
        {
            ASSERT_NEAR (out.left[n], c.expectedLeft[n], 1e-5f) << "left " << n;

            // A mono case has no right output and no expected right, so indexing either would run
            // past an empty vector.
            if (c.stereo)
            {
                ASSERT_NEAR (out.right[n], c.expectedRight[n], 1e-5f) << "right " << n;
            }
        }
    }
}
