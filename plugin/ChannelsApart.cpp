#include "engine/ChannelPlan.h"
#include "plugin/PluginProcessor.h"

// The window's side operations act on both engines, so that the second
// channel's sides always go with the first's: what a capture, a clear, a
// swap or a load did to one side of the first, it did to the second.

bool MarlowickAudioProcessor::matchesChannelsApart() const noexcept
{
    return Quillmatch::channelPlan (spectrumController.matchMode.load (std::memory_order_relaxed)).apart();
}

void MarlowickAudioProcessor::setCapture (Quillmatch::Side side, bool on)
{
    for (auto* engine : { &secondEngine, &spectrumController })
        engine->setCapture (side, on);
}

void MarlowickAudioProcessor::clearSide (Quillmatch::Side side)
{
    for (auto* engine : { &secondEngine, &spectrumController })
        engine->clear (side);
}

void MarlowickAudioProcessor::swapSides()
{
    for (auto* engine : { &secondEngine, &spectrumController })
        engine->swapResponses();
}

void MarlowickAudioProcessor::copySideToSecondEngine (Quillmatch::Side side)
{
    secondEngine.replaceSide (side, spectrumController.sideCopy (side));
}
