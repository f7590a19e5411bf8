#include "plugin/PluginProcessor.h"

#include "engine/ParameterTables.h"
#include "plugin/ParameterLayout.h"
#include "settings/PluginSettings.h"

MarlowickAudioProcessor::MarlowickAudioProcessor (EditorFactory editorFactory)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, nullptr, "Quillmatch", createParameterLayout (this)),
      makeEditor (editorFactory)
{
    reapplyAllParams();
    PluginSettings::Load();

    spectrumController.hostSampleRate.store (48000);
    spectrumController.ReapplyAllParams();
    spectrumController.captureWritePos.store (0);
}

MarlowickAudioProcessor::~MarlowickAudioProcessor() = default;

const juce::String MarlowickAudioProcessor::getName() const
{
    return "Quillmatch";
}

void MarlowickAudioProcessor::prepareToPlay (double sampleRate, int)
{
    auto& engine = spectrumController;
    announceParametersToHost();

    if (sampleRate == static_cast<double> (engine.hostSampleRate.load()))
        return;

    // A broken host's rate (zero, negative, not a number, beyond any audio
    // interface) becomes 0, for which nothing is synthesised: the audio
    // passes through.
    const auto usable = sampleRate > 0.0 && sampleRate <= 10'000'000.0;
    engine.hostSampleRate.store (usable ? static_cast<int> (sampleRate) : 0);
    engine.player.setSampleRate (usable ? sampleRate : 0.0);
    engine.ReapplyAllParams();

    // Windows still waiting in the capture rings stand for the old rate: the
    // worker drops them, and the rings start afresh.
    engine.restartCapture();

    if (auto* parameter = valueTreeState.getParameter (ParameterIds[Quillmatch::Samplerate]))
        parameter->setValueNotifyingHost (Quillmatch::samplerateValueForHostRate (sampleRate));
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
    const auto numInputs = std::min (getTotalNumInputChannels(), buffer.getNumChannels());

    // A mono input feeding a stereo output: the host leaves the extra output
    // channels undefined, so they carry the input instead.
    for (int channel = std::max (numInputs, 1); channel < buffer.getNumChannels(); ++channel)
        buffer.copyFrom (channel, 0, buffer, 0, 0, numSamples);

    const auto capturing = engine.captureTarget.load (relaxed) || engine.captureSource.load (relaxed);
    const auto feedCapture = capturing || engine.live.load (relaxed);
    const auto wet = ! capturing && engine.audition.load (relaxed);
    const auto sumChannels = engine.stereoIn.load (relaxed) && numInputs >= 2;

    if (numInputs < 1)
        return;

    // Offline there is no deadline: what changed before this block (a
    // parameter, a restored state, a capture's end) is worked in now rather
    // than when the worker's next turn comes.
    const auto offline = isNonRealtime();

    if (offline)
        engine.runTurnsNow();

    for (int start = 0; start < numSamples; start += Quillmatch::SpectrumController::scratchSize)
    {
        const auto slice = std::min (Quillmatch::SpectrumController::scratchSize, numSamples - start);

        if (feedCapture)
            captureSlice (buffer, start, slice, sumChannels, offline);

        // The player runs at every block, heard or not: it keeps the input
        // history that new convolvers are primed from.
        auto* right = buffer.getNumChannels() >= 2 ? buffer.getWritePointer (1, start) : nullptr;
        engine.player.process (buffer.getWritePointer (0, start), right, slice, wet);
    }
}

void MarlowickAudioProcessor::captureSlice (const juce::AudioBuffer<float>& buffer, int start, int numSamples, bool sumChannels, bool offline)
{
    auto& engine = spectrumController;
    auto* mix = engine.inputMix.data();

    std::fill (engine.inputMix.begin(), engine.inputMix.end(), 0.0f);

    const auto numInputs = sumChannels ? std::min (getTotalNumInputChannels(), buffer.getNumChannels()) : 1;

    for (int channel = 0; channel < numInputs; ++channel)
        juce::FloatVectorOperations::add (mix, buffer.getReadPointer (channel, start), numSamples);

    if (! offline)
    {
        engine.captureSamples (mix, numSamples);
        return;
    }

    // Offline each window is analysed as it completes, whatever the block
    // size, so what it changes is heard from this slice on.
    for (int offset = 0; offset < numSamples;)
    {
        const auto chunk = std::min (numSamples - offset, Quillmatch::SpectrumController::fftSize - engine.captureWritePos.load (std::memory_order_relaxed));
        engine.captureSamples (mix + offset, chunk);
        offset += chunk;
        engine.runTurnsNow();
    }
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
    return (in == 1 && (out == 1 || out == 2)) || (in == 2 && out == 2);
}
