#include "plugin/PluginProcessor.h"

#include "engine/ParameterTables.h"

#include <cmath>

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

    // A value that is not a number (from a host, automation or a project)
    // would take the correction away for good, and be saved: the parameter
    // takes its default instead, which comes back here as a number.
    if (std::isnan (value))
    {
        auto* parameter = getParameters()[parameterIndex];
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
        return;
    }

    spectrumController.applyParameter (parameterIndex, value);

    if (parameterIndex == Phase && juce::MessageManager::existsAndIsCurrentThread())
        reportLatency();
}

void MarlowickAudioProcessor::parameterGestureChanged (int, bool) {}

void MarlowickAudioProcessor::reapplyAllParams()
{
    for (int index = 0; index < Quillmatch::numParameters; ++index)
        if (auto* parameter = valueTreeState.getParameter (Quillmatch::ParameterIds[index]))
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
