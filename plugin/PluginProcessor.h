#pragma once

#include "engine/SpectrumController.h"
#include "plugin/FileAnalysis.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The object the host talks to: buses, parameters, the real-time signal path
// (capture feed and convolution) and the saved state.
class MarlowickAudioProcessor : public juce::AudioProcessor,
                                public juce::AudioProcessorParameter::Listener
{
public:
    // Makes the window the host opens. The plug-in's entry point gives the
    // editor's; a processor made without one (in a test or a benchmark) has
    // none.
    using EditorFactory = juce::AudioProcessorEditor* (*) (MarlowickAudioProcessor&);

    explicit MarlowickAudioProcessor (EditorFactory editorFactory = nullptr);
    ~MarlowickAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void reset() override;
    void numChannelsChanged() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processorLayoutsChanged() override;

    void parameterValueChanged (int parameterIndex, float value) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    void reapplyAllParams();
    void announceParametersToHost();

    juce::AudioProcessorValueTreeState valueTreeState;
    Quillmatch::SpectrumController spectrumController;

    // Mid/Side and Left/Right: the engine of the second channel's correction
    // (the side's or the right's), which hears that channel; the first
    // engine plays both. It has every parameter the first has, and sides of
    // its own that every side operation of the window changes with the
    // first's. The first's worker takes its turns.
    Quillmatch::SpectrumController secondEngine { false };

    // Declared after the engines: it stops before they go.
    FileAnalysis fileAnalysis { spectrumController, secondEngine };

    // Whether the correction is matched per channel (Mid/Side, Left/Right).
    bool matchesChannelsApart() const noexcept;

    // The window's side operations, on both engines.
    void setCapture (Quillmatch::Side side, bool on);
    void clearSide (Quillmatch::Side side);
    void swapSides();

private:
    const EditorFactory makeEditor;

    static BusesProperties buses();

    void openSidechain();

    // Works in at once what the worker would at its next turns: one turn (a
    // restore, a new rate: a capture may be running), or offline every turn
    // until no window waits.
    void buildCorrectionsNow (bool untilNoWindowWaits);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarlowickAudioProcessor)
};
