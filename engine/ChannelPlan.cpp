/*
 * Looks up the plan of a mode by its mode field and, for mid/side plans alone, converts blocks in
 * place.
 */
#include "engine/ChannelPlan.h"

namespace Quillmatch
{

const ChannelPlan& channelPlan (MatchMode mode) noexcept
{
    for (const auto& plan : channelPlans)
        if (plan.mode == mode)
            return plan;

    // A mode that no plan names gets the first one, stereo.
    return channelPlans[0];
}

void encodeChannels (ChannelCoding coding, float* left, float* right, int numSamples) noexcept
{
    if (coding == ChannelCoding::midSide)
        encodeMidSide (left, right, numSamples);
}

void decodeChannels (ChannelCoding coding, float* first, float* second, int numSamples) noexcept
{
    if (coding == ChannelCoding::midSide)
        decodeMidSide (first, second, numSamples);
}

} // namespace Quillmatch
