#include "plugin/PluginProcessor.h"

#include "plugin/ParameterTables.h"

namespace
{
// Set while this thread announces the parameters to the host: the engine
// already has those values.
thread_local bool announcing = false;
} // namespace

void MarlowickAudioProcessor::parameterValueChanged (int parameterIndex, float value)
{
    using namespace Quillmatch;

    if (announcing || parameterIndex < 0 || parameterIndex >= numParameters)
        return;

    auto& engine = spectrumController;
    constexpr auto relaxed = std::memory_order_relaxed;
    auto recompute = false;

    engine.paramValues[static_cast<size_t> (parameterIndex)].store (value, relaxed);

    switch (parameterIndex)
    {
        case Smooth:
            engine.smoothing.store (value, relaxed);
            recompute = true;
            break;
        case Lows:
            engine.lowCutHz.store (lowCutHzFromNormalised (value), relaxed);
            recompute = true;
            break;
        case Highs:
            engine.highCutHz.store (highCutHzFromNormalised (value), relaxed);
            recompute = true;
            break;
        case Amount:
            engine.amount.store (value, relaxed);
            recompute = true;
            break;
        case IrLength:
            recompute = engine.irLength.exchange (irLengthFromNormalised (value), relaxed) != irLengthFromNormalised (value);
            break;
        case Samplerate:
            recompute = engine.irSampleRate.exchange (irSampleRateFromNormalised (value), relaxed) != irSampleRateFromNormalised (value);
            break;
        case OutputLevel:
            recompute = engine.normalizeOutput.exchange (switchFromNormalised (value), relaxed) != switchFromNormalised (value);
            break;
        case StereoIn:
            engine.stereoIn.store (switchFromNormalised (value), relaxed);
            break;
        case GainTarget:
            engine.gainTarget.store (gainFactorFromNormalised (value), relaxed);
            recompute = true;
            break;
        case GainSource:
            engine.gainSource.store (gainFactorFromNormalised (value), relaxed);
            recompute = true;
            break;
        case Audition:
            engine.audition.store (switchFromNormalised (value), relaxed);
            break;
        case Live:
            // May run on the audio thread under automation: the frames are
            // dropped by the worker or the next reader, not freed here.
            engine.requestLiveFramesClear();
            engine.live.store (liveFromNormalised (value), relaxed);
            engine.captureWritePos.store (0, relaxed);
            engine.updateCounter.fetch_add (1);
            break;
        default:
            break;
    }

    if (recompute)
        engine.needsRecompute.store (true, std::memory_order_release);
}

void MarlowickAudioProcessor::parameterGestureChanged (int, bool) {}

void MarlowickAudioProcessor::reapplyAllParams()
{
    for (int index = 0; index < Quillmatch::numParameters; ++index)
        if (auto* parameter = valueTreeState.getParameter (ParameterIds[index]))
            parameterValueChanged (index, parameter->getValue());
}

// The LV2 wrapper tells the host about a parameter only when it hears that the
// parameter changed, so a host would never learn the values an instance
// starts with (Highs and Amount start at 1, not 0) or those a restore left
// unchanged. Every value is announced as a change and goes out with the next
// block. Other formats let the host read the values whenever it wants.
void MarlowickAudioProcessor::announceParametersToHost()
{
    if (wrapperType != wrapperType_LV2)
        return;

    announcing = true;

    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());

    announcing = false;
}
