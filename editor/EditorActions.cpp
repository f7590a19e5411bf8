/*
 * Turns the editor's button clicks, mouse presses, Escape key and popup menus into calls on the
 * processor, its parameters and the plot. Each menu opens asynchronously: a builder numbers the
 * items, the callback checks that the editor still exists, and a matching method decodes the
 * chosen id, so builder and decoder must change together. The capture buttons are refreshed from
 * the engine's own flags after each click, so they show what runs and not what was asked for.
 */
#include "editor/PluginEditor.h"

#include "editor/PrimaryPress.h"
#include "editor/SettingChoices.h"
#include "engine/ChannelPlan.h"
#include "engine/ParameterRules.h"
#include "engine/ParameterTables.h"
#include "files/SpectrumFile.h"
#include "plugin/PluginProcessor.h"
#include "settings/PluginSettings.h"

#include <cmath>
#include <iterator>

using Quillmatch::Side;

namespace
{
// Sends the change without a gesture, unlike choose(), because it is a side effect of another
// action. An id the state does not know is ignored.
void switchOff (juce::AudioProcessorValueTreeState& state, const char* parameterId)
{
    if (auto* parameter = state.getParameter (parameterId))
        parameter->setValueNotifyingHost (0.0f);
}

// A value the user chooses from a menu, told to the host as one gesture.
void choose (juce::RangedAudioParameter* parameter, float value)
{
    if (parameter == nullptr)
        return;

    // Begin and end must stay paired, with no return between them, or the host would go on
    // treating the parameter as held by the user.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (value);
    parameter->endChangeGesture();
}

// A switch the user flips from a menu.
void flip (juce::AudioProcessorValueTreeState& state, const char* parameterId)
{
    // Parameter values are normalised to 0..1 and 0.5 counts as on, so 0.7 flips to 0 and 0.3
    // flips to 1.
    if (auto* parameter = state.getParameter (parameterId))
        choose (parameter, parameter->getValue() >= 0.5f ? 0.0f : 1.0f);
}

// Uses the same 0.5 threshold as flip(), so an item's tick agrees with what choosing it will do. A
// missing parameter reads as off.
bool isOn (juce::AudioProcessorValueTreeState& state, const char* parameterId)
{
    const auto* parameter = state.getParameter (parameterId);
    return parameter != nullptr && parameter->getValue() >= 0.5f;
}

// Follow's and Match Mode's menus, and each one's first item id.
constexpr int firstFollowItem = 10;
// The ranges must not overlap, as all these submenus report through one result. An eleventh Follow
// choice would get id 20 and be decoded as the first Match Mode item.
constexpr int firstMatchModeItem = 20;

juce::PopupMenu followMenu (juce::AudioProcessorValueTreeState& state)
{
    juce::PopupMenu menu;
    const auto* parameter = state.getParameter (Quillmatch::ParameterIds[Quillmatch::Follow]);
    const auto current = parameter != nullptr ? Quillmatch::followSecondsFromNormalised (parameter->getValue()) : 0.0f;
    const auto choices = followChoices();

    for (size_t index = 0; index < choices.size(); ++index)
    {
        const auto seconds = Quillmatch::followSecondsFromNormalised (choices[index].value);
        // The comparison is made in seconds with a tolerance, because the value has been through a
        // normalised float. A choice of 2 s would be ticked at 2.04 but not at 2.06, and a value
        // between the choices ticks nothing.
        menu.addItem (firstFollowItem + static_cast<int> (index), choices[index].text, true, std::abs (current - seconds) < 0.05f);
    }

    return menu;
}

juce::PopupMenu matchModeMenu (juce::AudioProcessorValueTreeState& state)
{
    juce::PopupMenu menu;
    auto* parameter = state.getParameter (Quillmatch::ParameterIds[Quillmatch::Matching]);
    // Both sides of the tick test below are converted to modes, so an exact comparison works here
    // without a tolerance. Without the parameter, stereo is the one ticked.
    const auto current = parameter != nullptr ? Quillmatch::matchModeFromNormalised (parameter->getValue()) : Quillmatch::MatchMode::stereo;
    const auto choices = matchModeChoices();

    for (size_t index = 0; index < choices.size(); ++index)
        menu.addItem (firstMatchModeItem + static_cast<int> (index), choices[index].text, true, Quillmatch::matchModeFromNormalised (choices[index].value) == current);

    return menu;
}

// What an item of one of those menus sets.
void chooseFrom (juce::AudioProcessorValueTreeState& state, int parameterIndex, const std::vector<SettingChoice>& choices, int firstItem, int item)
{
    // Undoes the numbering of the menu builders: item 12 with a first item of 10 is index 2, the
    // third choice. The choices must be the same list in the same order as the menu was built
    // from; ids outside it are ignored.
    const auto index = item - firstItem;

    if (index >= 0 && index < static_cast<int> (choices.size()))
        choose (state.getParameter (Quillmatch::ParameterIds[parameterIndex]), choices[static_cast<size_t> (index)].value);
}

// A two-way parameter's choices (Band Edge's Hold and Match, Phase's Minimum
// and Linear), as the parameter shows them, and each menu's first item id.
constexpr float switchChoices[] = { 0.0f, 1.0f };
constexpr int firstBandEdgeItem = 30;
constexpr int firstPhaseItem = 40;

juce::PopupMenu switchMenu (juce::AudioProcessorValueTreeState& state, int parameterIndex, int firstItem)
{
    juce::PopupMenu menu;
    auto* parameter = state.getParameter (Quillmatch::ParameterIds[parameterIndex]);
    const auto on = isOn (state, Quillmatch::ParameterIds[parameterIndex]);

    for (int index = 0; index < static_cast<int> (std::size (switchChoices)); ++index)
    {
        const auto text = parameter != nullptr ? parameter->getText (switchChoices[index], 100) : juce::String();
        // Exactly one of the two items is ticked: index 1 when the parameter is on, index 0 when
        // it is off.
        menu.addItem (firstItem + index, text, true, (index == 1) == on);
    }

    return menu;
}

// The range check matters because captureMenuChosen() passes on any id from the first item up.
// Item 41 with a first item of 40 gives index 1 and sends 1.0, while 42 does nothing.
void setSwitch (juce::AudioProcessorValueTreeState& state, int parameterIndex, int firstItem, int item)
{
    const auto index = item - firstItem;

    if (index >= 0 && index < static_cast<int> (std::size (switchChoices)))
        choose (state.getParameter (Quillmatch::ParameterIds[parameterIndex]), switchChoices[static_cast<size_t> (index)]);
}
} // namespace

void MarlowickAudioProcessorEditor::installActions()
{
    targetButton.onClick = [this]
    { onCaptureClicked (Side::target); };
    sourceButton.onClick = [this]
    { onCaptureClicked (Side::source); };
    clearTargetButton.onClick = [this]
    { audioProcessor.clearSide (Side::target); };
    clearSourceButton.onClick = [this]
    { audioProcessor.clearSide (Side::source); };
    swapButton.onClick = [this]
    { swapTargetAndSource(); };
    exportButton.onClick = [this]
    { exportIr(); };

    plotViewButton.onClick = [this]
    {
        plot.showImpulseResponse = plotViewButton.getToggleState();
        plot.lastUpdateCounter -= 100;
    };

    // Listening to these buttons brings their presses to mouseDown() as well, which is how a
    // right-click on them opens a menu. Their ordinary clicks still arrive through onClick.
    targetButton.addMouseListener (this, false);
    sourceButton.addMouseListener (this, false);
    exportButton.addMouseListener (this, false);

    // An editor opened while a capture runs shows it.
    const auto& engine = audioProcessor.spectrumController;
    setCaptureState (engine.captureTarget.load(), engine.captureSource.load());
}

void MarlowickAudioProcessorEditor::setCaptureState (bool targetOn, bool sourceOn)
{
    // No notification is sent, since JUCE would otherwise treat the change as a click and run
    // onCaptureClicked() again.
    targetButton.setToggleState (targetOn, juce::dontSendNotification);
    sourceButton.setToggleState (sourceOn, juce::dontSendNotification);

    // With Follow set, the correction is heard while the sides capture.
    const auto idle = ! targetOn && ! sourceOn;
    // Audition stays available during a capture only when Follow is above zero; Live needs both
    // sides to be idle.
    auditionButton.setEnabled (idle || audioProcessor.spectrumController.followSeconds.load() > 0.0f);
    liveButton.setEnabled (idle);
}

// Runs after the button has already flipped its own toggle, so the state read here is the one the
// user is asking for: on to start a capture, off to end it.
void MarlowickAudioProcessorEditor::onCaptureClicked (Side side)
{
    auto& clicked = captureButton (side);
    const auto on = clicked.getToggleState();

    // A click on a button showing an analysis's progress cancels it.
    if (audioProcessor.fileAnalysis.isRunningFor (side))
    {
        // The click was meant as a cancel, so the toggle it flipped is put back and no capture is
        // started or stopped.
        clicked.setToggleState (! on, juce::dontSendNotification);
        audioProcessor.fileAnalysis.cancel();
        return;
    }

    auto& engine = audioProcessor.spectrumController;

    // Audition and Live are switched off before the capture changes, and on a click that ends a
    // capture too. Audition is spared when Follow is set, matching the rule in setCaptureState().
    if (engine.followSeconds.load() <= 0.0f)
        switchOff (audioProcessor.valueTreeState, "Audition");

    switchOff (audioProcessor.valueTreeState, "Live");

    // Sides listening to different inputs capture at once: the buttons show
    // what the engine runs.
    audioProcessor.setCapture (side, on);
    setCaptureState (engine.captureTarget.load(), engine.captureSource.load());
    plotViewButton.setToggleState (false, juce::dontSendNotification);
}

void MarlowickAudioProcessorEditor::swapTargetAndSource()
{
    audioProcessor.swapSides();

    // Both gains are read before either is written, or the second knob would get its own value
    // back. Target 3 and source -2 end as -2 and 3, so each gain moves along with its side.
    const auto gainTarget = gainTargetKnob.getValue();
    const auto gainSource = gainSourceKnob.getValue();
    gainTargetKnob.setValue (gainSource, juce::sendNotificationAsync);
    gainSourceKnob.setValue (gainTarget, juce::sendNotificationAsync);
}

bool MarlowickAudioProcessorEditor::isInTitleArea (juce::Point<int> position) const
{
    // The limits are in design units and scale with the width alone, for y as well. At half the
    // design width the area is x between 275 and 425 and y down to 19.
    const auto scale = static_cast<float> (getWidth()) / static_cast<float> (designWidth);
    const auto x = static_cast<float> (position.x);
    const auto y = static_cast<float> (position.y);
    return y <= 38.0f * scale && 550.0f * scale < x && x < 850.0f * scale;
}

void MarlowickAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    // Popup clicks are dealt with first and always return, so a right-click can neither start a
    // resize nor open the product page.
    if (event.mods.isPopupMenu())
    {
        if (event.eventComponent == this)
            showWindowMenu();
        else if (event.eventComponent == &targetButton)
            showCaptureMenu (Side::target);
        else if (event.eventComponent == &sourceButton)
            showCaptureMenu (Side::source);
        else if (event.eventComponent == &exportButton)
            showExportMenu();

        return;
    }

    if (! isPrimaryPress (event))
        return;

    if (event.eventComponent == &cornerHandle)
    {
        isResizing = true;
        // The width is noted at the press, before any drag can change it.
        resizeStartWidth = getWidth();
        return;
    }

    // The component is checked first because the position is relative to whichever component was
    // pressed; only the editor's own coordinates fit the title area.
    if (event.eventComponent == this && isInTitleArea (event.getPosition()))
        openProductPage();
}

void MarlowickAudioProcessorEditor::mouseMove (const juce::MouseEvent& event)
{
    // Moves over the buttons being listened to arrive here too, with positions in their own
    // coordinates, so they must not be tested against the title area.
    if (event.eventComponent != this)
        return;

    setMouseCursor (isInTitleArea (event.getPosition()) ? juce::MouseCursor (juce::MouseCursor::PointingHandCursor)
                                                        : juce::MouseCursor());
}

void MarlowickAudioProcessorEditor::showWindowMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);
    menu.addItem (1, "Reset UI Size");
    // Set before the menu opens and cleared in its callback, which JUCE also calls, with result 0,
    // when the menu is dismissed without a choice.
    menuShowing = true;
    menu.showMenuAsync (juce::PopupMenu::Options(),
                        [editor = juce::Component::SafePointer<MarlowickAudioProcessorEditor> (this)] (int result)
                        {
                            // The host may close the editor while the menu is open. The safe
                            // pointer is then null, and no member may be touched before this
                            // check.
                            if (editor == nullptr)
                                return;

                            editor->menuShowing = false;

                            if (result == 1)
                                editor->resetUiSize();
                        });
}

void MarlowickAudioProcessorEditor::resetUiSize()
{
    const auto width = defaultEditorWidth();
    // The height follows from the width, cut to whole pixels, so the width is the only size that
    // needs saving.
    setSize (width, static_cast<int> (width / WindowSizing::exactAspectRatio));
    PluginSettings::settings.pluginWidth = width;
    PluginSettings::Save();
}

// Ids 1 to 6 are fixed actions, numbered independently of their place in the menu: 6 is listed
// above 5. Both of those appear for the target side only.
juce::PopupMenu MarlowickAudioProcessorEditor::captureMenu (Side side)
{
    juce::PopupMenu menu;
    menu.addItem (1, "Load .wav IR");
    menu.addItem (2, "Load Spectrum");
    menu.addItem (3, "Save Spectrum");
    menu.addItem (4, "Analyse Audio File...");

    if (side == Side::target)
        menu.addItem (6, "Load Curve...");

    menu.addSeparator();

    if (side == Side::target)
        menu.addItem (5, "Capture From Sidechain", true, isOn (audioProcessor.valueTreeState, Quillmatch::ParameterIds[Quillmatch::TargetInput]));

    // Submenu items report their ids through the parent menu's single result, which is why each
    // submenu has its own range.
    menu.addSubMenu ("Follow", followMenu (audioProcessor.valueTreeState));
    menu.addSubMenu ("Match Mode", matchModeMenu (audioProcessor.valueTreeState));
    menu.addSubMenu ("Band Edge", switchMenu (audioProcessor.valueTreeState, Quillmatch::BandEdge, firstBandEdgeItem));
    menu.addSubMenu ("Phase", switchMenu (audioProcessor.valueTreeState, Quillmatch::Phase, firstPhaseItem));
    return menu;
}

// The ranges are tested from the highest first item down, because each test has only a lower
// bound. Id 31 fails the Phase test, passes Band Edge's and becomes index 1 there; tested the
// other way round, Follow would claim it. A dismissed menu's 0 matches nothing.
void MarlowickAudioProcessorEditor::captureMenuChosen (Side side, int itemId)
{
    if (itemId == 1)
        loadIr (side);
    else if (itemId == 2)
        loadSpectrum (side);
    else if (itemId == 3)
        saveSpectrum (side);
    else if (itemId == 4)
        chooseAudioFile (side);
    else if (itemId == 5)
        flip (audioProcessor.valueTreeState, Quillmatch::ParameterIds[Quillmatch::TargetInput]);
    else if (itemId == 6)
        loadCurve (side);
    else if (itemId >= firstPhaseItem)
        setSwitch (audioProcessor.valueTreeState, Quillmatch::Phase, firstPhaseItem, itemId);
    else if (itemId >= firstBandEdgeItem)
        setSwitch (audioProcessor.valueTreeState, Quillmatch::BandEdge, firstBandEdgeItem, itemId);
    else if (itemId >= firstMatchModeItem)
        chooseFrom (audioProcessor.valueTreeState, Quillmatch::Matching, matchModeChoices(), firstMatchModeItem, itemId);
    else if (itemId >= firstFollowItem)
        chooseFrom (audioProcessor.valueTreeState, Quillmatch::Follow, followChoices(), firstFollowItem, itemId);
}

void MarlowickAudioProcessorEditor::showCaptureMenu (Side side)
{
    menuShowing = true;
    // The call returns before anything is chosen, so the side is copied into the callback for use
    // later.
    captureMenu (side).showMenuAsync (juce::PopupMenu::Options(),
                                      [editor = juce::Component::SafePointer<MarlowickAudioProcessorEditor> (this), side] (int result)
                                      {
                                          if (editor == nullptr)
                                              return;

                                          editor->menuShowing = false;
                                          editor->captureMenuChosen (side, result);
                                      });
}

// While a file is analysed, its side's button shows how far it is; a
// failure is told once it is known.
void MarlowickAudioProcessorEditor::refreshAnalysis()
{
    auto& analysis = audioProcessor.fileAnalysis;

    for (const auto side : { Side::target, Side::source })
    {
        auto* button = &captureButton (side);
        const auto idle = sideCaption (side);
        const auto running = analysis.isRunningFor (side);
        const auto text = running ? juce::String (juce::roundToInt (100.0f * analysis.progress())) + "%" : juce::String (idle);

        // The button is repainted only when its rounded text changes: progress of 0.426 and 0.428
        // both read 43%, so the second costs no repaint. Once the analysis ends, the idle caption
        // differs from the last percentage and is put back the same way.
        if (button->offText != text)
        {
            button->offText = text;
            button->repaint();
        }

        if (const auto tooltip = captureTooltip (side, running); button->getTooltip() != tooltip)
            button->setTooltip (tooltip);
    }

    // The failure text opens the message's sentence, so it has to read as a clause without a
    // closing full stop.
    if (const auto failure = analysis.takeFailure(); failure.isNotEmpty())
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Audio File Not Analysed", failure + ", so the side was left as it was.", "OK", this);
}

bool MarlowickAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    auto& analysis = audioProcessor.fileAnalysis;

    // Escape is consumed only while an analysis runs for either side. Otherwise the key is
    // reported as unused, so that JUCE can offer it elsewhere.
    if (key == juce::KeyPress::escapeKey && (analysis.isRunningFor (Side::target) || analysis.isRunningFor (Side::source)))
    {
        analysis.cancel();
        return true;
    }

    return false;
}

juce::PopupMenu MarlowickAudioProcessorEditor::exportMenu()
{
    juce::PopupMenu menu;
    const auto formats = listedExportFormats();

    // Ids are the index plus one, since JUCE keeps 0 for a dismissed menu: the format at index 2
    // gets id 3.
    for (size_t index = 0; index < formats.size(); ++index)
        menu.addItem (static_cast<int> (index) + 1, "Export " + exportFormatTitle (formats[index]) + " (" + exportFormatEnding (formats[index]) + ")...");

    return menu;
}

void MarlowickAudioProcessorEditor::exportMenuChosen (int itemId)
{
    // The list is fetched again instead of being kept from when the menu was built, so it must
    // come back in the same order for an id to mean the same format.
    const auto formats = listedExportFormats();

    if (itemId >= 1 && itemId <= static_cast<int> (formats.size()))
        exportAs (formats[static_cast<size_t> (itemId - 1)]);
}

void MarlowickAudioProcessorEditor::showExportMenu()
{
    menuShowing = true;
    exportMenu().showMenuAsync (juce::PopupMenu::Options(),
                                [editor = juce::Component::SafePointer<MarlowickAudioProcessorEditor> (this)] (int result)
                                {
                                    if (editor == nullptr)
                                        return;

                                    // Cleared before the choice is acted on, so the export starts
                                    // with the menu already counted as closed.
                                    editor->menuShowing = false;
                                    editor->exportMenuChosen (result);
                                });
}
