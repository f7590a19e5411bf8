/*
 * Gives the editor's controls their names, tooltips and accessible values. describeControls sets
 * the titles and first tooltips, hands the toggles a function that fetches their value, and ends
 * in refreshTooltips, which builds the texts that depend on a parameter or on the export phase.
 * Both walk the table from parameterControls, whose index picks a parameter's label and
 * identifier. refreshTooltips writes a tooltip only when its text has changed, so it can be called
 * repeatedly.
 */
#include "editor/PluginEditor.h"

#include "engine/ParameterTables.h"
#include "engine/ParameterText.h"
#include "plugin/PluginProcessor.h"

namespace
{
juce::String exportTooltip (Quillmatch::ResponsePhase phase)
{
    return phase == Quillmatch::ResponsePhase::linear ? "Export the correction as a linear-phase WAV impulse response" : "Export the correction as a WAV impulse response";
}
} // namespace

// What each control is called and does, for tooltips and screen readers.
void MarlowickAudioProcessorEditor::describeControls()
{
    // The tip window is built without a parent component, so it inherits no look-and-feel from the
    // editor and has to be given one.
    tooltipWindow.setLookAndFeel (&lookAndFeel);

    const std::tuple<juce::Button*, const char*, juce::String> buttons[] = {
        { &targetButton, "Target", captureTooltip (Quillmatch::Side::target, false) },
        { &sourceButton, "Source", captureTooltip (Quillmatch::Side::source, false) },
        { &clearTargetButton, "Clear Target", "Clear the target" },
        { &clearSourceButton, "Clear Source", "Clear the source" },
        { &swapButton, "Swap", "Swap the target and the source, with their gains" },
        { &plotViewButton, "Impulse Response View", "Show the impulse response instead of the spectra" },
        { &exportButton, "Export", exportTooltip (audioProcessor.spectrumController.phase.load()) },
    };

    for (const auto& [button, title, tooltip] : buttons)
    {
        button->setTitle (title);
        button->setTooltip (tooltip);
    }

    // A knob's value is the parameter's text through its attachment; a toggle
    // is given it here.
    for (const auto& [control, index] : parameterControls())
    {
        control->setTitle (Quillmatch::ParameterLabel[index]);
        // The index is copied under a new name because C++17 does not let a lambda capture a
        // structured binding directly. The text is fetched on each call, so it follows the
        // parameter.
        const auto valueText = [this, parameter = index]
        { return parameterTextNow (parameter); };

        if (auto* flat = dynamic_cast<FlatToggleButton*> (control))
            flat->accessibleValue = valueText;
        else if (auto* stereo = dynamic_cast<StereoButton*> (control))
            stereo->accessibleValue = valueText;

        // A handler built earlier may lack the value function set above; invalidating it makes
        // JUCE create another.
        control->invalidateAccessibilityHandler();
    }

    clippingLabel.setTooltip ("The correction's impulse response peaks above full scale: the corrected audio may clip, and an exported "
                              "response is saved as 32-bit float so that nothing of it is cut off. Output Level: Normalized brings it within full scale.");
    refreshTooltips();
}

juce::String MarlowickAudioProcessorEditor::captureTooltip (Quillmatch::Side captured, bool analysing)
{
    const juce::String side (Quillmatch::sideName (captured));

    if (analysing)
        return "Analysing an audio file into the " + side + ": click to cancel";

    return "Capture the " + side + " from the input; right click for files";
}

// The row count is part of the type: an extra row does not compile until it is raised, while a
// missing row leaves a null control that describeControls would dereference.
std::array<std::pair<juce::Component*, int>, 12> MarlowickAudioProcessorEditor::parameterControls()
{
    using namespace Quillmatch;

    return { { { &smoothKnob, Smooth }, { &lowsKnob, Lows }, { &highsKnob, Highs }, { &amountKnob, Amount }, { &irLengthKnob, IrLength }, { &sampleRateKnob, Samplerate }, { &outputLevelButton, OutputLevel }, { &stereoButton, StereoIn }, { &gainTargetKnob, GainTarget }, { &gainSourceKnob, GainSource }, { &auditionButton, Audition }, { &liveButton, Live } } };
}

// "Highs: 9.3kHz (default Disabled)", kept in step with the value; EXPORT
// says which phase it writes when it is not the usual minimum phase.
void MarlowickAudioProcessorEditor::refreshTooltips()
{
    if (const auto tip = exportTooltip (audioProcessor.spectrumController.phase.load()); exportButton.getTooltip() != tip)
        exportButton.setTooltip (tip);

    for (const auto& [control, index] : parameterControls())
    {
        const auto* parameter = audioProcessor.valueTreeState.getParameter (Quillmatch::ParameterIds[index]);
        auto* client = dynamic_cast<juce::SettableTooltipClient*> (control);

        if (parameter == nullptr || client == nullptr)
            continue;

        // JUCE returns the default in normalised form, 0 to 1, and it is turned into text here.
        const auto text = juce::String (Quillmatch::ParameterLabel[index]) + ": " + parameterTextNow (index) + " (default "
                          + Quillmatch::parameterText (index, parameter->getDefaultValue(), 1024) + ")";

        if (client->getTooltip() != text)
            client->setTooltip (text);
    }
}
