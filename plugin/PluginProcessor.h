#pragma once

#include "engine/SpectrumController.h"
#include "plugin/FileAnalysis.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The object the host talks to: buses, parameters, the real-time signal path
// (capture feed and convolution) and the saved state.
class MarlowickAudioProcessor : public juce::AudioProcessor,
                                public juce::AudioProcessorParameter::Listener,
                                private juce::Timer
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
    // The instance's one engine: every correction of the Match Mode's plan
    // and the one worker that keeps them up to date.
    Quillmatch::SpectrumController spectrumController;

    // Declared after the engine: it stops before the engine goes.
    FileAnalysis fileAnalysis { spectrumController };

    // Whether the correction is matched per channel (Mid/Side, Left/Right).
    bool matchesChannelsApart() const noexcept;

    // The window's side operations, on every correction.
    void setCapture (Quillmatch::Side side, bool on);
    void clearSide (Quillmatch::Side side);
    void swapSides();

private:
    const EditorFactory makeEditor;

    static BusesProperties buses();

    void openSidechain();

    // Message thread: tells the host the latency the Phase asks for at the
    // host rate, when it changed. A Phase automated on the audio thread is
    // told on the next tick of the timer: telling a host posts a message,
    // which the audio thread must never do.
    void reportLatency();
    void timerCallback() override;

    // Works in at once what the worker would at its next turns: one turn (a
    // restore, a new rate: a capture may be running), or offline every turn
    // until no window waits.
    void buildCorrectionsNow (bool untilNoWindowWaits);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarlowickAudioProcessor)
};
