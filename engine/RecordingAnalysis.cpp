#include "engine/RecordingAnalysis.h"

#include "engine/CaptureRing.h"

#include <algorithm>
#include <memory>

namespace Quillmatch
{
namespace
{
constexpr int readBlockSize = 65536;

// The core stands at the recording's rate while it hears it.
class AtRecordingRate
{
public:
    AtRecordingRate (MatchingCore& heard, int rate)
        : core (heard), hostRate (heard.hostSampleRate.exchange (rate))
    {
    }

    ~AtRecordingRate() { core.hostSampleRate.store (hostRate); }

    AtRecordingRate (const AtRecordingRate&) = delete;
    AtRecordingRate& operator= (const AtRecordingRate&) = delete;

private:
    MatchingCore& core;
    const int hostRate;
};

// A listener's windows of the recording: its ring, the window under way and
// its signal's running power, as a capture from the first sample has them.
struct ListenerWindows
{
    std::unique_ptr<CaptureRing> ring = std::make_unique_for_overwrite<CaptureRing>();
    int position = 0;
    float power = 0.0f;
};
} // namespace

std::unique_ptr<MatchingCore> coreWithSettingsOf (const MatchingCore& core)
{
    auto copy = std::make_unique<MatchingCore>();

    for (size_t index = 0; index < core.paramValues.size(); ++index)
        copy->paramValues[index].store (core.paramValues[index].load());

    copy->hostSampleRate.store (core.hostSampleRate.load());
    copy->ReapplyAllParams();
    return copy;
}

std::vector<Listener> listenersFor (const MatchingCore& core, MatchMode mode, bool apart)
{
    const auto stereoIn = core.stereoIn.load();
    std::vector<Listener> listeners;

    for (int index = 0; index < (apart ? channelPlan (mode).corrections : 1); ++index)
        listeners.push_back ({ index, heardSignal (mode, index, stereoIn) });

    return listeners;
}

RecordingAnalysis analyseRecording (MatchingCore& core, const std::vector<Listener>& listeners, Side side, int sampleRate, int numChannels, juce::int64 length,
                                    const FrameReader& read, const AnalysisProgress& progress)
{
    const auto accepted = [&core, side] (const Listener& listener)
    { return core.correction (listener.correction).response (side).blocksProcessed; };

    std::vector<int> countsBefore;
    std::vector<ListenerWindows> windows (listeners.size());

    for (const auto& listener : listeners)
        countsBefore.push_back (accepted (listener));

    const AtRecordingRate atRecordingRate (core, sampleRate);
    const auto windowSize = analysisSizeAt (sampleRate);
    const auto hop = hopSizeAt (sampleRate);
    const auto toTarget = side == Side::target;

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
            auto& cut = windows[index];
            const auto* samples = hear (listeners[index].signal, block, numSamples, scratch.data());

            // Feeding no further than a window's last sample and analysing it
            // at once keeps the ring from ever filling, whatever the size of
            // the blocks read.
            for (int offset = 0; offset < numSamples;)
            {
                const auto chunk = std::min (numSamples - offset, windowSize - cut.position);
                cut.ring->write (samples + offset, chunk, cut.position, cut.power, 0, windowSize, hop);
                offset += chunk;

                if (auto* window = cut.ring->take())
                {
                    core.addWindow (heard, window, cut.ring->takenSize(), cut.ring->takenLevelDb(), toTarget, ! toTarget, core.live.load() && heard == 0);

                    if (index == 0)
                        ++result.windows;
                }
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

} // namespace Quillmatch
