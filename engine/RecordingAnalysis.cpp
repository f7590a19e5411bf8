#include "engine/RecordingAnalysis.h"

#include "engine/Regrid.h"

#include <algorithm>
#include <memory>

namespace Quillmatch
{
namespace
{
constexpr int readBlockSize = 65536;

// The engine stands at the recording's rate while it hears it.
class AtRecordingRate
{
public:
    AtRecordingRate (SpectrumController& controller, int rate)
        : engine (controller), hostRate (controller.hostSampleRate.exchange (rate))
    {
    }

    ~AtRecordingRate() { engine.hostSampleRate.store (hostRate); }

    AtRecordingRate (const AtRecordingRate&) = delete;
    AtRecordingRate& operator= (const AtRecordingRate&) = delete;

private:
    SpectrumController& engine;
    const int hostRate;
};

// Stops the capture however the analysis ends.
class Capturing
{
public:
    Capturing (SpectrumController& controller, Side captured)
        : engine (controller), side (captured)
    {
        engine.inputPower.store (0.0f);
        engine.setCapture (side, true);
    }

    ~Capturing() { engine.setCapture (side, false); }

    Capturing (const Capturing&) = delete;
    Capturing& operator= (const Capturing&) = delete;

private:
    SpectrumController& engine;
    const Side side;
};
} // namespace

std::unique_ptr<SpectrumController> engineWithSettingsOf (const SpectrumController& engine)
{
    auto copy = std::make_unique<SpectrumController> (false);

    for (size_t index = 0; index < engine.paramValues.size(); ++index)
        copy->paramValues[index].store (engine.paramValues[index].load());

    copy->hostSampleRate.store (engine.hostSampleRate.load());
    copy->ReapplyAllParams();
    return copy;
}

RecordingAnalysis analyseRecording (SpectrumController& engine, Side side, int sampleRate, int numChannels, juce::int64 length,
                                    const FrameReader& read, const AnalysisProgress& progress)
{
    auto& response = engine.response (side);
    const auto countBefore = response.blocksProcessed;
    const auto stereoIn = engine.stereoIn.load();
    const auto sumChannels = stereoIn && numChannels >= 2;

    // A mono recording plays on both channels of a stereo track, and Stereo
    // In hears their sum: twice the one channel, as its dual-mono copy gives.
    const auto doubleMono = stereoIn && numChannels == 1;

    const AtRecordingRate atRecordingRate (engine, sampleRate);
    const Capturing capturing (engine, side);
    juce::AudioBuffer<float> block (numChannels, readBlockSize);
    std::vector<float> mix (static_cast<size_t> (readBlockSize));
    RecordingAnalysis result;

    for (juce::int64 start = 0; start < length; start += readBlockSize)
    {
        const auto wanted = static_cast<int> (std::min<juce::int64> (readBlockSize, length - start));
        const auto numSamples = std::clamp (read (block, start, wanted), 0, wanted);

        if (numSamples == 0)
        {
            result.readFailed = start == 0;
            break;
        }

        const float* samples = block.getReadPointer (0);

        if (sumChannels)
        {
            juce::FloatVectorOperations::copy (mix.data(), block.getReadPointer (0), numSamples);

            for (int channel = 1; channel < block.getNumChannels(); ++channel)
                juce::FloatVectorOperations::add (mix.data(), block.getReadPointer (channel), numSamples);

            samples = mix.data();
        }
        else if (doubleMono)
        {
            juce::FloatVectorOperations::multiply (mix.data(), block.getReadPointer (0), 2.0f, numSamples);
            samples = mix.data();
        }

        // Feeding no further than a window's last sample and analysing it at
        // once keeps the capture ring from ever filling, whatever the size of
        // the blocks read.
        for (int offset = 0; offset < numSamples;)
        {
            const auto untilWindow = SpectrumController::fftSize - engine.captureWritePos.load();
            const auto chunk = std::min (numSamples - offset, untilWindow);
            engine.captureSamples (samples + offset, chunk);
            offset += chunk;

            if (engine.analyseNextWindow())
                ++result.windows;
        }

        if (! progress (start + numSamples))
        {
            result.stopped = true;
            break;
        }

        if (numSamples < wanted)
            break;
    }

    result.accepted = response.blocksProcessed - countBefore;
    return result;
}

void addResponse (FrequencyResponse& side, const FrequencyResponse& added, int hostRate)
{
    if (side.blocksProcessed == 0)
    {
        side = added;
        return;
    }

    auto sideScratch = std::make_unique<FrequencyResponse>();
    auto addedScratch = std::make_unique<FrequencyResponse>();
    const auto sameRate = side.rateAt (hostRate) == added.rateAt (hostRate);
    const auto& from = sameRate ? added : onGridOf (added, hostRate, *addedScratch);

    if (! sameRate)
    {
        side = onGridOf (side, hostRate, *sideScratch);
        side.sampleRate = hostRate;
    }

    for (size_t k = 0; k < side.magnitudes.size(); ++k)
        side.magnitudes[k] += from.magnitudes[k];

    side.blocksProcessed += from.blocksProcessed;
}

} // namespace Quillmatch
