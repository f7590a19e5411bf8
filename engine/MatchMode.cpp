#include "engine/MatchMode.h"

#include "engine/ChannelPlan.h"

namespace Quillmatch
{

HeardSignal heardSignal (MatchMode mode, int channel, bool stereoIn) noexcept
{
    const auto& plan = channelPlan (mode);

    if (! plan.apart())
        return stereoIn ? HeardSignal::mid : HeardSignal::left;

    return plan.heard[channel == 0 ? 0 : 1];
}

const float* hear (HeardSignal signal, const juce::AudioBuffer<float>& block, int numSamples, float* scratch) noexcept
{
    const auto numChannels = block.getNumChannels();

    switch (signal)
    {
        case HeardSignal::left:
            return block.getReadPointer (0);
        case HeardSignal::right:
            return block.getReadPointer (numChannels >= 2 ? 1 : 0);
        case HeardSignal::side:
            if (numChannels < 2)
                juce::FloatVectorOperations::clear (scratch, numSamples);
            else
                juce::FloatVectorOperations::subtract (scratch, block.getReadPointer (0), block.getReadPointer (1), numSamples);

            return scratch;
        case HeardSignal::mid:
            break;
    }

    if (numChannels < 2)
    {
        juce::FloatVectorOperations::multiply (scratch, block.getReadPointer (0), 2.0f, numSamples);
        return scratch;
    }

    juce::FloatVectorOperations::copy (scratch, block.getReadPointer (0), numSamples);

    for (int channel = 1; channel < numChannels; ++channel)
        juce::FloatVectorOperations::add (scratch, block.getReadPointer (channel), numSamples);

    return scratch;
}

void encodeMidSide (float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto l = left[i];
        const auto r = right[i];
        left[i] = 0.5f * (l + r);
        right[i] = 0.5f * (l - r);
    }
}

void decodeMidSide (float* mid, float* side, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto m = mid[i];
        const auto s = side[i];
        mid[i] = m + s;
        side[i] = m - s;
    }
}

} // namespace Quillmatch
