#include "plugin/PluginProcessor.h"

#include "engine/ParameterTables.h"
#include "engine/RecordingRates.h"
#include "plugin/ParameterLayout.h"
#include "settings/PluginSettings.h"

namespace
{
int channelsOfSidechain (const juce::AudioProcessor::BusesLayout& layouts)
{
    return layouts.inputBuses.size() > 1 ? layouts.inputBuses[1].size() : 0;
}

// How often the latency is checked for a Phase the audio thread changed.
constexpr int latencyCheckMs = 250;
} // namespace

// The sidechain is optional: a host that asks finds it off until it turns it
// on. The LV2 wrapper turns every bus on and reads every port, so there it
// starts on and a host must connect its ports.
juce::AudioProcessor::BusesProperties MarlowickAudioProcessor::buses()
{
    const auto lv2 = juce::PluginHostType::getPluginLoadedAs() == wrapperType_LV2;

    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
        .withInput ("Sidechain", juce::AudioChannelSet::stereo(), lv2);
}

MarlowickAudioProcessor::MarlowickAudioProcessor (EditorFactory editorFactory)
    : juce::AudioProcessor (buses()),
      valueTreeState (*this, nullptr, "Quillmatch", createParameterLayout (this)),
      makeEditor (editorFactory)
{
    reapplyAllParams();
    PluginSettings::Load();
    openSidechain();
    reportLatency();
    startTimer (latencyCheckMs);
}

// The file analysis and the worker stop before anything they use goes.
MarlowickAudioProcessor::~MarlowickAudioProcessor()
{
    stopTimer();
    fileAnalysis.cancel();
    spectrumController.stopWorkerThread();
}

const juce::String MarlowickAudioProcessor::getName() const
{
    return "Quillmatch";
}

void MarlowickAudioProcessor::prepareToPlay (double sampleRate, int)
{
    auto& engine = spectrumController;
    announceParametersToHost();
    openSidechain();

    if (sampleRate == static_cast<double> (engine.hostSampleRate.load()))
    {
        reportLatency();
        return;
    }

    // A broken host's rate (zero, negative, not a number, outside the rates
    // audio is recorded at) becomes 0, for which nothing is synthesised: the
    // audio passes through.
    const auto usable = sampleRate >= Quillmatch::lowestRecordingRate && sampleRate <= Quillmatch::highestRecordingRate;

    engine.setHostRate (usable ? sampleRate : 0.0);

    if (auto* parameter = valueTreeState.getParameter (Quillmatch::ParameterIds[Quillmatch::Samplerate]))
        parameter->setValueNotifyingHost (Quillmatch::samplerateValueForHostRate (sampleRate));

    // The correction for the new rate is ready before the first block.
    buildCorrectionsNow (false);
    reportLatency();
}

void MarlowickAudioProcessor::reportLatency()
{
    const auto& engine = spectrumController;
    setLatencySamples (Quillmatch::liveLatencyAt (engine.phase.load(), engine.hostSampleRate.load()));
}

void MarlowickAudioProcessor::timerCallback()
{
    reportLatency();
}

void MarlowickAudioProcessor::buildCorrectionsNow (bool untilNoWindowWaits)
{
    if (untilNoWindowWaits)
        spectrumController.runTurnsNow();
    else
        spectrumController.runTurn();
}

void MarlowickAudioProcessor::releaseResources() {}

// A jump in the host's timeline (or the start of a render): nothing of the
// audio played before reaches what follows.
void MarlowickAudioProcessor::reset()
{
    spectrumController.player.reset();
    spectrumController.reference.reset();
}

// A new layout (mono to stereo, say) begins from silence: a channel that was
// not convolved meanwhile never resumes from what it held before.
void MarlowickAudioProcessor::numChannelsChanged()
{
    spectrumController.player.reset();
    spectrumController.reference.reset();
}

void MarlowickAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    auto& engine = spectrumController;
    constexpr auto relaxed = std::memory_order_relaxed;

    const auto numSamples = buffer.getNumSamples();
    const auto numOutputs = std::min (getTotalNumOutputChannels(), buffer.getNumChannels());
    const auto numInputs = std::min (getMainBusNumInputChannels(), buffer.getNumChannels());

    const auto capturing = engine.captureTarget.load (relaxed) || engine.captureSource.load (relaxed);
    const auto feedCapture = capturing || engine.live.load (relaxed);
    // A capture is heard dry, unless the correction follows the captures.
    const auto following = engine.followSeconds.load (relaxed) > 0.0f;
    const auto wet = (! capturing || following) && engine.audition.load (relaxed);
    const auto capturingSidechain = (engine.captureTarget.load (relaxed) && engine.listensToSecondInput (Quillmatch::Side::target))
                                    || (engine.captureSource.load (relaxed) && engine.listensToSecondInput (Quillmatch::Side::source));

    // Offline there is no deadline: what changed before this block (a
    // parameter, a restored state, a capture's end) is worked in now rather
    // than when the worker's next turn comes.
    const auto offline = isNonRealtime();

    if (offline && numInputs >= 1)
        buildCorrectionsNow (true);

    // The sidechain is read before anything is written: with a mono main
    // input its channels share the buffer with the second output.
    if (capturingSidechain && numInputs >= 1 && getBusCount (true) > 1)
        engine.captureSidechain (getBusBuffer (buffer, true, 1), numInputs, offline);

    // A mono input feeding a stereo output: the host leaves the extra output
    // channels undefined, so they carry the input instead (slice by slice
    // below, once the sidechain's slice, which may share them, is read).
    const auto copyInputToExtraOutputs = [&] (int start, int count)
    {
        for (int channel = std::max (numInputs, 1); channel < numOutputs; ++channel)
            buffer.copyFrom (channel, start, buffer, 0, start, count);
    };

    if (numInputs < 1)
    {
        copyInputToExtraOutputs (0, numSamples);
        return;
    }

    // The main input alone: the sidechain's channels follow it in the buffer,
    // and the mid of every channel there would hear the reference too.
    const auto mainInput = getBusBuffer (buffer, true, 0);
    const auto sidechainChannels = getBusCount (true) > 1 ? getChannelCountOfBus (true, 1) : 0;
    const auto sidechain = sidechainChannels > 0 ? getBusBuffer (buffer, true, 1) : juce::AudioBuffer<float>();
    const auto hearReference = sidechainChannels > 0 && engine.hearReference.load (relaxed);
    const auto levelMatch = engine.levelMatch.load (relaxed);

    for (int start = 0; start < numSamples; start += Quillmatch::SpectrumController::scratchSize)
    {
        const auto slice = std::min (Quillmatch::SpectrumController::scratchSize, numSamples - start);

        if (sidechainChannels > 0)
            engine.reference.takeReference (sidechain.getReadPointer (0, start), sidechainChannels > 1 ? sidechain.getReadPointer (1, start) : nullptr, slice);

        copyInputToExtraOutputs (start, slice);

        if (feedCapture)
            engine.captureMain (mainInput, start, slice, offline);

        // The player runs at every block, heard or not: it keeps the input
        // history that new convolvers are primed from.
        auto* left = buffer.getWritePointer (0, start);
        auto* right = numOutputs >= 2 ? buffer.getWritePointer (1, start) : nullptr;
        engine.player.process (left, right, slice, wet, levelMatch);

        if (sidechainChannels > 0)
            engine.reference.process (left, right, slice, hearReference, engine.player.latency());
    }
}

void MarlowickAudioProcessor::openSidechain()
{
    spectrumController.openSecondInput (channelsOfSidechain (getBusesLayout()) > 0);
}

double MarlowickAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool MarlowickAudioProcessor::acceptsMidi() const { return false; }
bool MarlowickAudioProcessor::producesMidi() const { return false; }
bool MarlowickAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* MarlowickAudioProcessor::createEditor()
{
    return makeEditor != nullptr ? makeEditor (*this) : nullptr;
}

bool MarlowickAudioProcessor::hasEditor() const { return makeEditor != nullptr; }
int MarlowickAudioProcessor::getNumPrograms() { return 1; }
int MarlowickAudioProcessor::getCurrentProgram() { return 0; }
void MarlowickAudioProcessor::setCurrentProgram (int) {}
const juce::String MarlowickAudioProcessor::getProgramName (int) { return "Default"; }
void MarlowickAudioProcessor::changeProgramName (int, const juce::String&) {}

bool MarlowickAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.inputBuses.isEmpty() ? 0 : layouts.getMainInputChannels();
    const auto out = layouts.outputBuses.isEmpty() ? 0 : layouts.getMainOutputChannels();
    const auto sidechain = channelsOfSidechain (layouts);
    return ((in == 1 && (out == 1 || out == 2)) || (in == 2 && out == 2)) && sidechain <= 2;
}

// A host turned the sidechain on or off (never while it plays).
void MarlowickAudioProcessor::processorLayoutsChanged()
{
    openSidechain();
}
