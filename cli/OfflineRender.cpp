#include "cli/OfflineRender.h"

#include <thread>

namespace
{
constexpr int renderBlockSize = 262144;
} // namespace

std::variant<RenderResult, Failure> renderFile (Quillmatch::SpectrumController& engine, WavInput& source, bool convolve, juce::AudioFormatWriter& writer, Progress& progress)
{
    const Quillmatch::ConvolverExchange::BlockScope convolvers (engine.convolvers);
    auto* pair = convolve ? convolvers.pair() : nullptr;

    juce::AudioBuffer<float> input (source.numChannels(), renderBlockSize);
    juce::AudioBuffer<float> output (source.numChannels(), renderBlockSize);
    RenderResult result;

    for (juce::int64 start = 0; start < source.length(); start += renderBlockSize)
    {
        const auto numSamples = static_cast<int> (std::min<juce::int64> (renderBlockSize, source.length() - start));

        if (! source.read (input, start, numSamples))
            return Failure { ExitCode::badInput, "cannot read the samples of " + source.file().getFullPathName() };

        const auto renderChannel = [&] (int channel)
        {
            if (pair == nullptr)
                output.copyFrom (channel, 0, input, channel, 0, numSamples);
            else
                (channel == 0 ? pair->leftConvolver : pair->rightConvolver).process (input.getReadPointer (channel), output.getWritePointer (channel), static_cast<size_t> (numSamples));
        };

        // The two channels have convolvers of their own: one per core.
        if (source.numChannels() == 2)
        {
            std::thread right (renderChannel, 1);
            renderChannel (0);
            right.join();
        }
        else
        {
            renderChannel (0);
        }

        for (int channel = 0; channel < source.numChannels(); ++channel)
            result.peak = std::max (result.peak, output.getMagnitude (channel, 0, numSamples));

        if (! writer.writeFromAudioSampleBuffer (output, 0, numSamples))
            return Failure { ExitCode::cannotWrite, "cannot write the matched audio (disk full?)" };

        progress.advance (numSamples);
    }

    return result;
}
