#include "engine/SpectrumController.h"

#include <algorithm>

namespace Quillmatch
{

// Each side operation acts on every correction alike, so that the second
// channel's sides always go with the first's.
//
// A window captured before the change is dropped: the pending one here, and
// one already on its way by its generation stamp (the generation moves before
// the flags, so a window analysed under the new flags always sees the new
// generation). Sides that listen to different inputs capture independently.
void SpectrumController::setCapture (Side side, bool on)
{
    if (on)
    {
        const std::scoped_lock guard (engineLock);
        replacingSide (side);
    }

    const auto onSecond = listensToSecondInput (side);
    const auto sameInput = onSecond == listensToSecondInput (otherSide (side));

    for (int index = 0; index < maxCorrections; ++index)
    {
        auto* second = onSecond ? secondInputs[static_cast<size_t> (index)].load (std::memory_order_acquire) : nullptr;
        auto& input = second != nullptr ? *second : mainInputs[static_cast<size_t> (index)];
        input.writePos.store (0);
        input.generation.fetch_add (1, std::memory_order_acq_rel);
    }

    capturing (side).store (on);

    if (sameInput)
        capturing (otherSide (side)).store (false);
    wakeWorker();
}

void SpectrumController::captureMain (const juce::AudioBuffer<float>& mainInput, int start, int numSamples, bool offline)
{
    const auto numInputs = mainInput.getNumChannels();

    // Matched per channel, each correction hears its own channel of a stereo
    // input; a mono input has one correction whatever the mode.
    if (hearsChannelsApart (numInputs))
    {
        captureApart (mainInput, start, numSamples, false, offline);
        return;
    }

    auto* mix = inputMix.data();
    const auto numChannels = stereoIn.load (std::memory_order_relaxed) && numInputs >= 2 ? numInputs : 1;
    std::fill_n (mix, numSamples, 0.0f);

    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::add (mix, mainInput.getReadPointer (channel, start), numSamples);

    feedCapture (0, mix, numSamples, false, offline);
}

// The sidechain is heard as the main input would hear the same signal: its
// channels (only the first under Mono) count as many as the main input's
// mix holds, so a mono reference against a stereo mix, or the reverse,
// needs no correction for its layout.
void SpectrumController::captureSidechain (const juce::AudioBuffer<float>& sidechain, int mainChannels, bool offline)
{
    if (hearsChannelsApart (mainChannels))
    {
        captureApart (sidechain, 0, sidechain.getNumSamples(), true, offline);
        return;
    }

    const auto stereo = stereoIn.load (std::memory_order_relaxed);
    const auto heardChannels = stereo && mainChannels >= 2 ? 2 : 1;
    auto* mix = inputMix.data();
    const auto numChannels = stereo ? sidechain.getNumChannels() : std::min (sidechain.getNumChannels(), 1);

    if (numChannels == 0)
        return;

    const auto scale = static_cast<float> (heardChannels) / static_cast<float> (numChannels);

    for (int start = 0; start < sidechain.getNumSamples(); start += scratchSize)
    {
        const auto slice = std::min (scratchSize, sidechain.getNumSamples() - start);
        std::fill_n (mix, slice, 0.0f);

        for (int channel = 0; channel < numChannels; ++channel)
            juce::FloatVectorOperations::addWithMultiply (mix, sidechain.getReadPointer (channel, start), scale, slice);

        feedCapture (0, mix, slice, true, offline);
    }
}

bool SpectrumController::hearsChannelsApart (int numChannels) const noexcept
{
    return numChannels >= 2 && channelPlan (matchMode.load (std::memory_order_relaxed)).apart();
}

// Each correction hears its signal of the plan (mid and side, or left and
// right), the later ones first so that offline the first's turns play what
// they made of the slice. A mono sidechain is heard as on both channels of a
// stereo track: all mid, no side.
void SpectrumController::captureApart (const juce::AudioBuffer<float>& buffer, int start, int numSamples, bool fromSidechain, bool offline)
{
    const auto mode = matchMode.load (std::memory_order_relaxed);
    const auto stereo = stereoIn.load (std::memory_order_relaxed);

    for (int offset = 0; offset < numSamples; offset += scratchSize)
    {
        const auto slice = std::min (scratchSize, numSamples - offset);
        const juce::AudioBuffer<float> view (const_cast<float* const*> (buffer.getArrayOfReadPointers()), buffer.getNumChannels(), start + offset, slice);

        for (int index = channelPlan (mode).corrections; --index >= 0;)
        {
            const auto* heard = hear (heardSignal (mode, index, stereo), view, slice, inputMix.data());
            feedCapture (index, heard, slice, fromSidechain, offline);
        }
    }
}

void SpectrumController::feedCapture (int correctionIndex, const float* mix, int numSamples, bool fromSidechain, bool offline)
{
    const auto append = [this, fromSidechain, correctionIndex] (const float* samples, int count)
    {
        if (fromSidechain)
            captureSecondSamples (samples, count, correctionIndex);
        else
            captureSamples (samples, count, correctionIndex);
    };

    if (! offline)
    {
        append (mix, numSamples);
        return;
    }

    // Offline each window is analysed as it completes, whatever the block
    // size, so what it changes is heard from this slice on: a later
    // correction's windows are added to its sides at once, and the first's
    // turns then build and play every correction.
    for (int offset = 0; offset < numSamples;)
    {
        const auto chunk = std::min (numSamples - offset, samplesToNextWindow (fromSidechain, correctionIndex));
        append (mix + offset, chunk);
        offset += chunk;

        if (correctionIndex == 0)
            runTurnsNow();
        else
            analyseWaitingWindows (correctionIndex);
    }
}

} // namespace Quillmatch
