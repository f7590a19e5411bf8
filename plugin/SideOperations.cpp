#include "engine/ChannelPlan.h"
#include "plugin/PluginProcessor.h"

// The window's side operations: the engine's act on every correction, so
// that the second channel's sides always go with the first's.

bool MarlowickAudioProcessor::matchesChannelsApart() const noexcept
{
    return Quillmatch::channelPlan (spectrumController.matchMode.load (std::memory_order_relaxed)).apart();
}

void MarlowickAudioProcessor::setCapture (Quillmatch::Side side, bool on)
{
    spectrumController.setCapture (side, on);
}

void MarlowickAudioProcessor::clearSide (Quillmatch::Side side)
{
    spectrumController.clear (side);
}

void MarlowickAudioProcessor::swapSides()
{
    spectrumController.swapResponses();
}
