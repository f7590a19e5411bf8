#include "cli/OfflineRender.h"

#include "engine/ChannelPlan.h"
#include "engine/ConvolverPair.h"

#include <array>
#include <thread>

namespace
{
constexpr int renderBlockSize = 262144;

// Offline there is no callback to answer within, so the convolvers take the
// whole response in one uniformly partitioned stage of 1024-sample blocks:
// a third of the plug-in's time per sample, and the same convolution to
// within the rounding of the last bit of a 24-bit sample (measured from 64
// to 4096, 1024 was the fastest on a 3-minute file).
constexpr size_t convolverBlockSize = 1024;

int blockLength (const AudioInput& source, juce::int64 start)
{
    return static_cast<int> (std::min<juce::int64> (renderBlockSize, source.length() - start));
}

std::unique_ptr<Quillmatch::ConvolverPair> makePair (const RenderCorrection& correction)
{
    if (correction.first == nullptr)
        return nullptr;

    const auto* second = correction.second != nullptr && Quillmatch::channelPlan (correction.mode).apart() ? correction.second : correction.first;
    return Quillmatch::makeConvolverPair (*correction.first, *second, convolverBlockSize);
}
} // namespace

std::variant<RenderResult, Failure> renderFile (const RenderCorrection& correction, AudioInput& source, juce::AudioFormatWriter* writer, float gain,
                                                Progress& progress, LoudnessMeter* meter)
{
    // The responses the plug-in would play, from the start of the file.
    const auto pair = makePair (correction);
    const auto numChannels = source.numChannels();
    // A mono source, or a pair that passes the audio through, needs no coding.
    const auto coding = pair != nullptr && pair->ready && numChannels == 2 ? Quillmatch::channelPlan (correction.mode).coding : Quillmatch::ChannelCoding::direct;

    // Two of each, so one block can be read and the one before written while
    // the current one is convolved.
    std::array<juce::AudioBuffer<float>, 2> inputs { juce::AudioBuffer<float> (numChannels, renderBlockSize), juce::AudioBuffer<float> (numChannels, renderBlockSize) };
    std::array<juce::AudioBuffer<float>, 2> outputs { juce::AudioBuffer<float> (numChannels, renderBlockSize), juce::AudioBuffer<float> (numChannels, renderBlockSize) };
    RenderResult result;

    const auto renderChannel = [&] (int channel, int slot, int numSamples)
    {
        if (pair == nullptr || ! pair->ready)
            outputs[slot].copyFrom (channel, 0, inputs[slot], channel, 0, numSamples);
        else
            (channel == 0 ? pair->leftConvolver : pair->rightConvolver).process (inputs[slot].getReadPointer (channel), outputs[slot].getWritePointer (channel), static_cast<size_t> (numSamples));
    };

    // A compressed file may end before its estimated length: what decodes
    // is rendered, and the output ends where the source did. Once it has
    // ended, the correction's delay in silence carries its tail out.
    const auto latency = pair != nullptr && pair->ready ? correction.latency : 0;
    auto sourceEnded = source.length() <= 0;
    auto zerosLeft = source.length() > 0 ? latency : 0;

    const auto readBlock = [&] (int slot, juce::int64 at)
    {
        auto count = 0;

        if (! sourceEnded)
        {
            const auto wanted = blockLength (source, at);
            count = source.read (inputs[slot], at, wanted);
            sourceEnded = count < wanted || at + count >= source.length();
        }

        const auto zeros = sourceEnded ? std::min (renderBlockSize - count, zerosLeft) : 0;

        if (zeros > 0)
        {
            inputs[slot].clear (count, zeros);
            zerosLeft -= zeros;
        }

        return std::pair { count, count + zeros };
    };

    const auto [firstRead, firstLength] = readBlock (0, 0);

    if (source.length() > 0 && firstRead == 0)
        return Failure { ExitCode::badInput, "cannot read the samples of " + source.file().getFullPathName() };

    auto numRead = firstLength;
    auto writeOk = true;
    auto previousFrom = 0;
    auto previousLength = 0;
    auto previousSlot = 0;

    for (juce::int64 start = 0; numRead > 0 && writeOk; start += renderBlockSize)
    {
        const auto slot = static_cast<int> ((start / renderBlockSize) % 2);
        const auto numSamples = numRead;
        const auto next = start + renderBlockSize;
        numRead = 0;

        // The output's first `latency` samples are the delay: none is kept.
        const auto from = static_cast<int> (std::clamp<juce::int64> (latency - start, 0, numSamples));

        if (numChannels == 2)
            Quillmatch::encodeChannels (coding, inputs[slot].getWritePointer (0), inputs[slot].getWritePointer (1), numSamples);

        // One core renders the right channel and writes the block before;
        // this one renders the left channel and reads the block after.
        std::thread helper ([&]
                            {
            if (numChannels == 2)
                renderChannel (1, slot, numSamples);

            if (previousLength > previousFrom && writer != nullptr)
                writeOk = writer->writeFromAudioSampleBuffer (outputs[1 - slot], previousFrom, previousLength - previousFrom); });

        renderChannel (0, slot, numSamples);

        if (numSamples == renderBlockSize && (! sourceEnded || zerosLeft > 0))
            numRead = readBlock (1 - slot, next).second;

        helper.join();

        if (numChannels == 2)
            Quillmatch::decodeChannels (coding, outputs[slot].getWritePointer (0), outputs[slot].getWritePointer (1), numSamples);

        if (gain != 1.0f)
            outputs[slot].applyGain (0, numSamples, gain);

        const juce::AudioBuffer<float> kept (outputs[slot].getArrayOfWritePointers(), numChannels, from, numSamples - from);

        for (int channel = 0; channel < numChannels; ++channel)
            result.peak = std::max (result.peak, kept.getMagnitude (channel, 0, kept.getNumSamples()));

        if (meter != nullptr)
            meter->add (kept, kept.getNumSamples());

        previousFrom = from;
        previousLength = numSamples;
        previousSlot = slot;
        progress.advance (std::clamp<juce::int64> (source.length() - start, 0, numSamples));
    }

    if (! writeOk
        || (previousLength > previousFrom && writer != nullptr && ! writer->writeFromAudioSampleBuffer (outputs[static_cast<size_t> (previousSlot)], previousFrom, previousLength - previousFrom)))
        return Failure { ExitCode::cannotWrite, "cannot write the matched audio (disk full?)" };

    return result;
}
