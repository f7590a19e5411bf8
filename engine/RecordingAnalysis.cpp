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
    Capturing (SpectrumController& controller, const std::vector<Listener>& listeners, Side captured)
        : engine (controller), side (captured)
    {
        for (const auto& listener : listeners)
            engine.correction (listener.correction).inputPower.store (0.0f);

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

std::vector<Listener> listenersFor (const SpectrumController& engine, MatchMode mode, bool apart)
{
    const auto stereoIn = engine.stereoIn.load();
    std::vector<Listener> listeners;

    for (int index = 0; index < (apart ? channelPlan (mode).corrections : 1); ++index)
        listeners.push_back ({ index, heardSignal (mode, index, stereoIn) });

    return listeners;
}

RecordingAnalysis analyseRecording (SpectrumController& engine, const std::vector<Listener>& listeners, Side side, int sampleRate, int numChannels,
                                    juce::int64 length, const FrameReader& read, const AnalysisProgress& progress)
{
    const auto accepted = [&engine, side] (const Listener& listener)
    { return engine.correction (listener.correction).response (side).blocksProcessed; };

    std::vector<int> countsBefore;

    for (const auto& listener : listeners)
        countsBefore.push_back (accepted (listener));

    const AtRecordingRate atRecordingRate (engine, sampleRate);
    const Capturing capturing (engine, listeners, side);

    juce::AudioBuffer<float> block (numChannels, readBlockSize);
    std::vector<float> scratch (static_cast<size_t> (readBlockSize));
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

        for (size_t index = 0; index < listeners.size(); ++index)
        {
            const auto heard = listeners[index].correction;
            const auto* samples = hear (listeners[index].signal, block, numSamples, scratch.data());

            // Feeding no further than a window's last sample and analysing it
            // at once keeps the capture ring from ever filling, whatever the
            // size of the blocks read.
            for (int offset = 0; offset < numSamples;)
            {
                const auto untilWindow = engine.samplesToNextWindow (false, heard);
                const auto chunk = std::min (numSamples - offset, untilWindow);
                engine.captureSamples (samples + offset, chunk, heard);
                offset += chunk;

                if (engine.analyseNextWindow (heard) && index == 0)
                    ++result.windows;
            }
        }

        if (! progress (start + numSamples))
        {
            result.stopped = true;
            break;
        }

        if (numSamples < wanted)
            break;
    }

    result.accepted = accepted (listeners.front()) - countsBefore.front();

    if (listeners.size() > 1)
        result.secondAccepted = accepted (listeners[1]) - countsBefore[1];

    return result;
}

void addResponse (FrequencyResponse& side, const FrequencyResponse& added, int hostRate)
{
    if (side.blocksProcessed == 0 || side.isCurve)
    {
        side = added;
        return;
    }

    auto sideScratch = std::make_unique<FrequencyResponse>();
    auto addedScratch = std::make_unique<FrequencyResponse>();
    const auto sameGrid = side.rateAt (hostRate) == added.rateAt (hostRate) && side.size() == added.size();
    const auto& from = sameGrid ? added : onGridOf (added, hostRate, *addedScratch);

    if (! sameGrid)
    {
        side = onGridOf (side, hostRate, *sideScratch);
        side.sampleRate = hostRate;
    }

    for (size_t k = 0; k < side.magnitudes.size(); ++k)
        side.magnitudes[k] += from.magnitudes[k];

    side.blocksProcessed += from.blocksProcessed;
}

} // namespace Quillmatch
