#include "editor/PluginEditor.h"

#include "QuillmatchResources.h"
#include "engine/ParameterTables.h"
#include "engine/ParameterText.h"
#include "plot/EmbeddedFonts.h"
#include "plugin/PluginProcessor.h"
#include "settings/PluginSettings.h"

MarlowickAudioProcessorEditor::MarlowickAudioProcessorEditor (MarlowickAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner), audioProcessor (owner)
{
    const juce::ScopedLock lock (editorLock);

    // Decoded once per process: hosts open and close the window often.
    backgroundImage = juce::ImageCache::getFromMemory (QuillmatchResources::background_png,
                                                       QuillmatchResources::background_pngSize);

    setSize (designWidth, WindowSizing::designHeight);
    setLookAndFeel (&lookAndFeel);
    setOpaque (true);
    setPaintingIsUnclipped (true);
    setResizable (false, false);
    setSizeLimits (1.0f);

    styleControls();
    addControls();
    attachControls();
    addLabels();

    cornerHandle.addMouseListener (this, false);
    cornerHandle.setMouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor);
    addAndMakeVisible (cornerHandle);

    installActions();
    describeControls();
    startTimer (33);

    plot.controller = &audioProcessor.spectrumController;
    placeControls();

    const auto storedWidth = PluginSettings::settings.pluginWidth;
    setWidthKeepingAspect (storedWidth != -1 ? storedWidth : defaultEditorWidth());
    refreshLabels();
    refreshHostRateLabel();
    repaint();
}

juce::AudioProcessorEditor* MarlowickAudioProcessorEditor::createFor (MarlowickAudioProcessor& owner)
{
    return new MarlowickAudioProcessorEditor (owner);
}

MarlowickAudioProcessorEditor::~MarlowickAudioProcessorEditor()
{
    stopTimer();

    // A menu of this window goes with it. Only one menu is ever open in the
    // process (it takes the pointer), so when it is this window's, closing
    // every open menu closes just that one.
    if (menuShowing)
        juce::PopupMenu::dismissAllActiveMenus();

    const juce::ScopedLock lock (editorLock);
    setLookAndFeel (nullptr);
}

void MarlowickAudioProcessorEditor::attachParam (juce::Slider* slider, int index)
{
    if (auto* parameter = audioProcessor.valueTreeState.getParameter (Quillmatch::ParameterIds[index]))
    {
        sliderAttachments[static_cast<size_t> (index)] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            audioProcessor.valueTreeState, parameter->paramID, *slider);

        // The attachment asks for the text with no room for it (a length of
        // 0, which these texts answer with nothing); the slider's text is
        // what a screen reader announces, so it gets the whole text.
        slider->textFromValueFunction = [parameter, index] (double value)
        { return Quillmatch::parameterText (index, parameter->convertTo0to1 (static_cast<float> (value)), 1024); };
    }

    slider->addMouseListener (this, false);
}

void MarlowickAudioProcessorEditor::attachParam (juce::ToggleButton* button, int index)
{
    if (auto* parameter = audioProcessor.valueTreeState.getParameter (Quillmatch::ParameterIds[index]))
        buttonAttachments[static_cast<size_t> (index)] = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            audioProcessor.valueTreeState, parameter->paramID, *button);

    button->addMouseListener (this, false);
}

void MarlowickAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());

    if (backgroundImage.isValid())
    {
        const auto heightForWidth = static_cast<float> (static_cast<double> (width) / WindowSizing::exactAspectRatio);
        const auto k = std::min (heightForWidth / static_cast<float> (backgroundImage.getHeight()),
                                 width / static_cast<float> (backgroundImage.getWidth()));
        g.drawImageTransformed (backgroundImage, juce::AffineTransform::scale (k));
    }

    const auto scale = width / static_cast<float> (designWidth);
    g.setColour (juce::Colour (0x4c000000));
    g.setFont (EmbeddedFonts::regularFont (scale * 22.0f));
    g.drawText ("v" + juce::String (JucePlugin_VersionString), getWidth() - 200, 0, 184, static_cast<int> (scale * 42.0f),
                juce::Justification::centredRight, false);
}

void MarlowickAudioProcessorEditor::timerCallback()
{
    const juce::ScopedLock lock (editorLock);
    auto& engine = audioProcessor.spectrumController;

    if (plot.lastUpdateCounter != engine.updateCounter.load())
        plot.repaint();

    clippingLabel.setVisible (static_cast<double> (engine.irPeak.load()) > 1.001);
    exportMismatchLabel.setVisible (engine.hostSampleRate.load() != engine.irSampleRate.load()
                                    || engine.irLength.load() != engine.liveIrLength());

    refreshLabels();
    refreshHostRateLabel();
    refreshAnalysis();
    settingsPanel.refresh();
}

juce::String MarlowickAudioProcessorEditor::parameterTextNow (int index) const
{
    const auto* parameter = audioProcessor.valueTreeState.getParameter (Quillmatch::ParameterIds[index]);
    return parameter != nullptr ? Quillmatch::parameterText (index, parameter->getValue(), 1024) : juce::String ("----");
}

void MarlowickAudioProcessorEditor::refreshLabels()
{
    using namespace Quillmatch;

    const auto update = [] (juce::Label& label, const juce::String& text)
    {
        if (label.getText() != text)
            label.setText (text, juce::sendNotificationAsync);
    };

    for (int index = Smooth; index <= Samplerate; ++index)
        update (valueLabels[static_cast<size_t> (index)], parameterTextNow (index));

    update (gainLabels[0], parameterTextNow (GainTarget));
    update (gainLabels[1], parameterTextNow (GainSource));
    refreshTooltips();
}

void MarlowickAudioProcessorEditor::refreshHostRateLabel()
{
    const auto kilohertz = static_cast<float> (audioProcessor.spectrumController.hostSampleRate.load()) / 1000.0f;
    const auto text = juce::String (kilohertz, 1) + "KHz";

    if (hostRateLabel.getText() != text)
        hostRateLabel.setText (text, juce::sendNotificationAsync);
}

void MarlowickAudioProcessorEditor::visibilityChanged()
{
    setScaleFactor (0.0f);
    audioProcessor.reapplyAllParams();
    refreshLabels();
    refreshHostRateLabel();
}
