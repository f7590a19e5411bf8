/*
 * Sets up the look, parentage, parameter attachments and positions of the editor's controls.
 * styleControls gives captions and colours, addControls and addLabels make the components children
 * of the editor, attachControls ties controls to parameters through the table from
 * parameterControls, and placeControls sets bounds in unscaled design coordinates. Children added
 * later lie in front, so addLabels has to follow addControls: the export warning is placed over
 * the plot and would otherwise end up behind it.
 */
#include "editor/PluginEditor.h"

#include "editor/EditorColours.h"
#include "plot/EmbeddedFonts.h"

namespace
{
void styleLabel (juce::Label& label, juce::uint32 colour, float fontHeight, juce::Justification justification)
{
    label.setColour (juce::Label::textColourId, juce::Colour (colour));
    label.setFont (EmbeddedFonts::regularFont (fontHeight));
    label.setJustificationType (justification);
    label.setInterceptsMouseClicks (false, false);
}

// Colours are written as alpha, red, green, blue. An alpha of b2 is 178 of 255, about 70 percent,
// and 4c is 76 of 255, about 30 percent.
void setFills (juce::Component& button, juce::uint32 on, juce::uint32 off)
{
    button.setColour (buttonFillOnColourId, juce::Colour (on));
    button.setColour (buttonFillOffColourId, juce::Colour (off));
}
} // namespace

void MarlowickAudioProcessorEditor::styleControls()
{
    const auto caption = [] (FlatToggleButton& button, const char* off, const char* on)
    {
        button.offText = off;
        button.onText = on;
    };

    caption (targetButton, targetCaption, "<REC>");
    // The off fills of the two capture buttons repeat the values of ColourTarget and ColourSource,
    // so a change to the palette has to be made here too.
    setFills (targetButton, 0xff4789c7, 0xff357ec2);
    clearTargetButton.setButtonText ("X");
    // Only the on fill is set; the off fill is left to the look-and-feel.
    clearTargetButton.setColour (buttonFillOnColourId, juce::Colour (0xb2c64042));
    swapButton.setButtonText ("< SWAP >");
    swapButton.setColour (buttonFillOnColourId, juce::Colour (0xb2f0f0f0));
    swapButton.setColour (buttonTextColourId, juce::Colour (0xff367d93));
    clearSourceButton.setButtonText ("X");
    clearSourceButton.setColour (buttonFillOnColourId, juce::Colour (0xb2c64042));
    caption (sourceButton, sourceCaption, "<REC>");
    setFills (sourceButton, 0xffe79940, 0xffe58f2d);
    caption (plotViewButton, "SPECTRUM", "IR");
    setFills (plotViewButton, 0xb2f0f0f0, 0xb2f0f0f0);
    plotViewButton.setColour (buttonTextColourId, juce::Colour (0xff367d93));
    exportButton.setButtonText ("EXPORT");
    exportButton.setColour (buttonFillOnColourId, juce::Colour (0xb2367d93));
    stereoButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    caption (outputLevelButton, "UNITY", "NORMALIZE");
    setFills (outputLevelButton, 0xb2367d93, 0xb2367d93);
    caption (liveButton, "LIVE FFT", "LIVE FFT");
    // The caption is the same in both states, so the fill shows which one holds: opaque when on,
    // faint when off.
    setFills (liveButton, 0xffc64042, 0x4cc64042);
    // Half of the 54 units of height that placeControls gives this button, which makes its ends
    // round.
    liveButton.cornerRadius = 27;
    caption (auditionButton, "AUDITION IR", "AUDITION IR");
    setFills (auditionButton, 0xffc64042, 0x4cc64042);
    auditionButton.cornerRadius = 27;

    for (auto* knob : { &smoothKnob, &lowsKnob, &highsKnob, &amountKnob, &irLengthKnob, &sampleRateKnob })
        knob->thickness = 2.0;

    gainTargetKnob.thickness = 2.0;
    gainSourceKnob.thickness = 2.0;
}

void MarlowickAudioProcessorEditor::addControls()
{
    // The element type is spelled out because pointers to different classes give no common type to
    // deduce. The plot comes first, so the other controls lie in front of it.
    for (auto* component : std::initializer_list<juce::Component*> {
             &plot, &targetButton, &sourceButton, &clearTargetButton, &clearSourceButton, &swapButton, &plotViewButton,
             &exportButton, &stereoButton, &outputLevelButton, &auditionButton, &liveButton, &smoothKnob, &lowsKnob,
             &highsKnob, &amountKnob, &irLengthKnob, &sampleRateKnob, &gainTargetKnob, &gainSourceKnob, &settingsPanel })
    {
        // Nothing shows which control has the keyboard, so none takes it: a
        // Return or Space meant for the host never presses a button the
        // user clicked a while ago. Escape still reaches the window.
        component->setWantsKeyboardFocus (false);
        // Refusing the focus is not enough: without this, a click would still offer it to the
        // parent.
        component->setMouseClickGrabsKeyboardFocus (false);
        addAndMakeVisible (component);
    }
}

// Every control of a parameter, from the one table that also titles and
// describes them: knobs as sliders, the rest as toggles.
void MarlowickAudioProcessorEditor::attachControls()
{
    for (const auto& [control, index] : parameterControls())
    {
        // A control that is neither slider nor toggle stops a debug build at the assertion and
        // otherwise stays unattached.
        if (auto* slider = dynamic_cast<juce::Slider*> (control))
            attachParam (slider, index);
        else if (auto* button = dynamic_cast<juce::ToggleButton*> (control))
            attachParam (button, index);
        else
            jassertfalse;
    }
}

void MarlowickAudioProcessorEditor::addLabels()
{
    // The sensitivity is the drag distance for the full range, so a larger number gives finer
    // control.
    gainTargetKnob.setMouseDragSensitivity (500);
    gainSourceKnob.setMouseDragSensitivity (500);

    styleLabel (clippingLabel, 0xffe04040, 22.0f, juce::Justification::centred);
    clippingLabel.setText ("Clipping", juce::sendNotificationAsync);
    // Added without being made visible: both warnings stay hidden until they are shown on demand.
    addChildComponent (clippingLabel);

    styleLabel (exportMismatchLabel, 0xffe04040, 22.0f, juce::Justification::centred);
    exportMismatchLabel.setText ("Export Mismatch\nLive tone will be different from exported IR", juce::sendNotificationAsync);
    addChildComponent (exportMismatchLabel);

    styleLabel (hostRateLabel, 0x66000000, 26.0f, juce::Justification::centredLeft);
    addAndMakeVisible (hostRateLabel);

    // The order here decides which value label belongs to which knob, and placeControls relies on
    // it: 0 to 3 are the upper row, 4 and 5 the lower.
    const std::array<RotaryKnobOstrel*, 6> knobs { &smoothKnob, &lowsKnob, &highsKnob, &amountKnob, &irLengthKnob, &sampleRateKnob };

    for (size_t index = 0; index < knobs.size(); ++index)
    {
        knobs[index]->setMouseDragSensitivity (500);
        styleLabel (valueLabels[index], 0xff868686, 22.0f, juce::Justification::centred);
        valueLabels[index].setText ("----", juce::sendNotificationAsync);
        addAndMakeVisible (valueLabels[index]);
    }

    // The gains have no caption in the artwork, so their values are shown
    // beside the small knobs.
    styleLabel (gainLabels[0], 0x73000000, 22.0f, juce::Justification::centredLeft);
    // Aligned right because this label stands to the left of its knob, mirroring the target's.
    styleLabel (gainLabels[1], 0x73000000, 22.0f, juce::Justification::centredRight);
    addAndMakeVisible (gainLabels[0]);
    addAndMakeVisible (gainLabels[1]);
}

void MarlowickAudioProcessorEditor::placeControls()
{
    // The top bar is symmetric about x = 509, the middle of the plot: the swap button spans 439 to
    // 579. Its neighbours on either side are 8 apart, as in 32 + 140 + 8 = 180.
    plot.setBounds (32, 130, 954, 598);
    targetButton.setBounds (32, 74, 140, 38);
    clearTargetButton.setBounds (180, 74, 38, 38);
    gainTargetKnob.setBounds (226, 74, 38, 38);
    gainLabels[0].setBounds (272, 74, 100, 38);
    swapButton.setBounds (439, 74, 140, 38);
    gainLabels[1].setBounds (646, 74, 100, 38);
    gainSourceKnob.setBounds (754, 74, 38, 38);
    clearSourceButton.setBounds (800, 74, 38, 38);
    sourceButton.setBounds (846, 74, 140, 38);
    plotViewButton.setBounds (1072, 74, 140, 38);
    exportButton.setBounds (1228, 74, 140, 38);
    stereoButton.setBounds (0, 0, 60, 40);
    hostRateLabel.setBounds (60, 0, 200, 40);
    smoothKnob.setBounds (1020, 139, 60, 70);
    lowsKnob.setBounds (1110, 139, 60, 70);
    highsKnob.setBounds (1200, 139, 60, 70);
    amountKnob.setBounds (1290, 139, 60, 70);
    irLengthKnob.setBounds (1020, 249, 60, 70);
    sampleRateKnob.setBounds (1110, 249, 60, 70);

    // Labels are as wide as the knobs' spacing of 90. Index 2 gives 1004 + 180 = 1184, so it spans
    // 1184 to 1274 beneath the highs knob at 1200 to 1260.
    for (size_t index = 0; index < 4; ++index)
        valueLabels[index].setBounds (1004 + 90 * static_cast<int> (index), 214, 90, 26);

    valueLabels[4].setBounds (1004, 324, 90, 26);
    valueLabels[5].setBounds (1094, 324, 90, 26);
    outputLevelButton.setBounds (1204, 259, 140, 38);
    clippingLabel.setBounds (1204, 325, 140, 38);
    // The settings panel takes the free part of the right-hand column; the
    // export's warning, which stood there, is shown at the top right of the
    // plot, as the hover read-out's neighbour.
    settingsPanel.setBounds (1016, 366, 352, 88);
    // Ends at x = 976, 10 inside the plot's right edge at 986.
    exportMismatchLabel.setBounds (776, 134, 200, 98);
    liveButton.setBounds (1085, 460, 200, 54);
    auditionButton.setBounds (1085, 550, 200, 54);
}
