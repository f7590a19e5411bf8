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
    spectrumController.pairWith (secondEngine);
    reapplyAllParams();
    PluginSettings::Load();

    for (auto* engine : { &spectrumController, &secondEngine })
    {
        engine->hostSampleRate.store (48000);
        engine->ReapplyAllParams();
        engine->captureWritePos.store (0);
    }

    openSidechain();
}

// The worker serves both engines: it stops before either goes.
MarlowickAudioProcessor::~MarlowickAudioProcessor()
{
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
        return;

    // A broken host's rate (zero, negative, not a number, outside the rates
    // audio is recorded at) becomes 0, for which nothing is synthesised: the
    // audio passes through.
    const auto usable = sampleRate >= Quillmatch::lowestRecordingRate && sampleRate <= Quillmatch::highestRecordingRate;

    engine.setHostRate (usable ? sampleRate : 0.0);

    if (auto* parameter = valueTreeState.getParameter (Quillmatch::ParameterIds[Quillmatch::Samplerate]))
        parameter->setValueNotifyingHost (Quillmatch::samplerateValueForHostRate (sampleRate));

    // The correction for the new rate is ready before the first block.
    buildCorrectionsNow (false);
}

// A turn of the first engine takes the second's first.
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
}

// A new layout (mono to stereo, say) begins from silence: a channel that was
// not convolved meanwhile never resumes from what it held before.
void MarlowickAudioProcessor::numChannelsChanged()
{
    spectrumController.player.reset();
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
    const auto stereoIn = engine.stereoIn.load (relaxed);
    const auto sumChannels = stereoIn && numInputs >= 2;
    const auto capturingSidechain = (engine.captureTarget.load (relaxed) && engine.listensToSecondInput (Quillmatch::Side::target))
                                    || (engine.captureSource.load (relaxed) && engine.listensToSecondInput (Quillmatch::Side::source));

    // Matched per channel, each engine hears its own channel of a stereo
    // input; a mono input has one correction whatever the mode.
    const auto apart = numInputs >= 2 && matchesChannelsApart();

    // Offline there is no deadline: what changed before this block (a
    // parameter, a restored state, a capture's end) is worked in now rather
    // than when the worker's next turn comes.
    const auto offline = isNonRealtime();

    if (offline && numInputs >= 1)
        buildCorrectionsNow (true);

    // The sidechain is read before anything is written: with a mono main
    // input its channels share the buffer with the second output.
    if (capturingSidechain && numInputs >= 1 && getBusCount (true) > 1)
    {
        const auto sidechain = getBusBuffer (buffer, true, 1);

        if (apart)
            captureChannelsApart (sidechain, 0, sidechain.getNumSamples(), true, offline);
        else
            captureSidechain (sidechain, sumChannels ? 2 : 1, stereoIn, offline);
    }

    // A mono input feeding a stereo output: the host leaves the extra output
    // channels undefined, so they carry the input instead.
    for (int channel = std::max (numInputs, 1); channel < numOutputs; ++channel)
        buffer.copyFrom (channel, 0, buffer, 0, 0, numSamples);

    if (numInputs < 1)
        return;

    // The main input alone: the sidechain's channels follow it in the buffer,
    // and the mid of every channel there would hear the reference too.
    const auto mainInput = getBusBuffer (buffer, true, 0);

    for (int start = 0; start < numSamples; start += Quillmatch::SpectrumController::scratchSize)
    {
        const auto slice = std::min (Quillmatch::SpectrumController::scratchSize, numSamples - start);

        if (feedCapture && apart)
            captureChannelsApart (mainInput, start, slice, false, offline);
        else if (feedCapture)
            captureSlice (mainInput, start, slice, sumChannels ? numInputs : 1, offline);

        // The player runs at every block, heard or not: it keeps the input
        // history that new convolvers are primed from.
        auto* right = numOutputs >= 2 ? buffer.getWritePointer (1, start) : nullptr;
        engine.player.process (buffer.getWritePointer (0, start), right, slice, wet);
    }
}

void MarlowickAudioProcessor::captureSlice (const juce::AudioBuffer<float>& buffer, int start, int numSamples, int numChannels, bool offline)
{
    auto& engine = spectrumController;
    auto* mix = engine.inputMix.data();

    std::fill_n (mix, numSamples, 0.0f);

    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::add (mix, buffer.getReadPointer (channel, start), numSamples);

    feedCapture (engine, mix, numSamples, false, offline);
}

// Each engine hears its channel of the mode (mid and side, or left and
// right), the second's first so that offline the first plays what the second
// just made. A mono sidechain is heard as on both channels of a stereo
// track: all mid, no side.
void MarlowickAudioProcessor::captureChannelsApart (const juce::AudioBuffer<float>& buffer, int start, int numSamples, bool fromSidechain, bool offline)
{
    const auto mode = spectrumController.matchMode.load (std::memory_order_relaxed);
    const auto stereoIn = spectrumController.stereoIn.load (std::memory_order_relaxed);

    for (int offset = 0; offset < numSamples; offset += Quillmatch::SpectrumController::scratchSize)
    {
        const auto slice = std::min (Quillmatch::SpectrumController::scratchSize, numSamples - offset);
        const juce::AudioBuffer<float> view (const_cast<float* const*> (buffer.getArrayOfReadPointers()), buffer.getNumChannels(), start + offset, slice);

        for (auto [engine, channel] : { std::pair { &secondEngine, 1 }, std::pair { &spectrumController, 0 } })
        {
            const auto* heard = Quillmatch::hear (Quillmatch::heardSignal (mode, channel, stereoIn), view, slice, engine->inputMix.data());
            feedCapture (*engine, heard, slice, fromSidechain, offline);
        }
    }
}

// The sidechain is heard as the main input would hear the same signal: its
// channels (only the first under Mono) count as many as the main input's
// mix holds, so a mono reference against a stereo mix, or the reverse,
// needs no correction for its layout.
void MarlowickAudioProcessor::captureSidechain (const juce::AudioBuffer<float>& sidechain, int mainChannels, bool stereoIn, bool offline)
{
    auto& engine = spectrumController;
    auto* mix = engine.inputMix.data();
    const auto numChannels = stereoIn ? sidechain.getNumChannels() : std::min (sidechain.getNumChannels(), 1);

    if (numChannels == 0)
        return;

    const auto scale = static_cast<float> (mainChannels) / static_cast<float> (numChannels);

    for (int start = 0; start < sidechain.getNumSamples(); start += Quillmatch::SpectrumController::scratchSize)
    {
        const auto slice = std::min (Quillmatch::SpectrumController::scratchSize, sidechain.getNumSamples() - start);
        std::fill_n (mix, slice, 0.0f);

        for (int channel = 0; channel < numChannels; ++channel)
            juce::FloatVectorOperations::addWithMultiply (mix, sidechain.getReadPointer (channel, start), scale, slice);

        feedCapture (engine, mix, slice, true, offline);
    }
}

void MarlowickAudioProcessor::feedCapture (Quillmatch::SpectrumController& engine, const float* mix, int numSamples, bool fromSidechain, bool offline)
{
    const auto append = [&engine, fromSidechain] (const float* samples, int count)
    {
        if (fromSidechain)
            engine.captureSecondSamples (samples, count);
        else
            engine.captureSamples (samples, count);
    };

    if (! offline)
    {
        append (mix, numSamples);
        return;
    }

    // Offline each window is analysed as it completes, whatever the block
    // size, so what it changes is heard from this slice on.
    for (int offset = 0; offset < numSamples;)
    {
        const auto chunk = std::min (numSamples - offset, engine.samplesToNextWindow (fromSidechain));
        append (mix + offset, chunk);
        offset += chunk;
        engine.runTurnsNow();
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
