#include "EditorFixture.h"
#include "EngineFixture.h"

#include "MonoWav.h"
#include "SignalGenerators.h"

#include "files/CurveFile.h"
#include "files/SpectrumFile.h"
#include "settings/PluginSettings.h"

#include <functional>
#include <map>

namespace
{
bool parameterOn (MarlowickAudioProcessor& processor, int index)
{
    return parameter (processor, index).getValue() >= 0.5f;
}

// The items of a menu (not of its submenus) by their texts.
std::map<juce::String, const juce::PopupMenu::Item*> itemsOf (const juce::PopupMenu& menu)
{
    std::map<juce::String, const juce::PopupMenu::Item*> items;

    for (juce::PopupMenu::MenuItemIterator iterator (menu); iterator.next();)
        items[iterator.getItem().text] = &iterator.getItem();

    return items;
}

// The items of a menu's submenu, by their texts; none, with a failure, when
// the menu has no such submenu. The menu must outlive them.
std::map<juce::String, const juce::PopupMenu::Item*> submenuItems (const juce::PopupMenu& menu, const juce::String& title)
{
    const auto items = itemsOf (menu);
    const auto found = items.find (title);

    if (found == items.end() || found->second->subMenu == nullptr)
    {
        ADD_FAILURE() << "no submenu " << title;
        return {};
    }

    return itemsOf (*found->second->subMenu);
}

// The texts of a submenu's ticked items.
juce::StringArray tickedIn (const juce::PopupMenu& menu, const juce::String& title)
{
    juce::StringArray ticked;

    for (const auto& [text, item] : submenuItems (menu, title))
        if (item->isTicked)
            ticked.add (text);

    return ticked;
}
} // namespace

TEST_F (EditorTest, CaptureButtonsFollowTheCaptureStateMachine)
{
    using namespace Quillmatch;
    auto& engine = processor->spectrumController;
    setParameter (*processor, Audition, 1.0f);
    pumpMessages();
    ASSERT_TRUE (editor->auditionButton.getToggleState());

    // Idle -> capturing target: Audition switched off for the host too, and
    // both switches greyed out.
    engine.captureWritePos.store (500);
    click (editor->targetButton);
    EXPECT_TRUE (engine.captureTarget.load());
    EXPECT_FALSE (engine.captureSource.load());
    EXPECT_EQ (engine.captureWritePos.load(), 0);
    EXPECT_FALSE (parameterOn (*processor, Audition));
    EXPECT_FALSE (parameterOn (*processor, Live));
    EXPECT_FALSE (editor->auditionButton.isEnabled());
    EXPECT_FALSE (editor->liveButton.isEnabled());

    // Capturing target -> capturing source.
    click (editor->sourceButton);
    EXPECT_FALSE (engine.captureTarget.load());
    EXPECT_TRUE (engine.captureSource.load());
    EXPECT_FALSE (editor->targetButton.getToggleState());
    EXPECT_TRUE (editor->sourceButton.getToggleState());
    EXPECT_FALSE (editor->auditionButton.isEnabled());

    // Capturing source -> capturing target, then -> idle.
    click (editor->targetButton);
    EXPECT_TRUE (engine.captureTarget.load());
    EXPECT_FALSE (engine.captureSource.load());
    EXPECT_FALSE (editor->sourceButton.getToggleState());

    click (editor->targetButton);
    EXPECT_FALSE (engine.captureTarget.load());
    EXPECT_FALSE (engine.captureSource.load());
    EXPECT_TRUE (editor->auditionButton.isEnabled());
    EXPECT_TRUE (editor->liveButton.isEnabled());
    EXPECT_FALSE (parameterOn (*processor, Audition));
}

TEST_F (EditorTest, RightClickOnACaptureButtonOpensItsMenuWithoutCapturing)
{
    auto& engine = processor->spectrumController;
    const auto position = editor->targetButton.getLocalBounds().getCentre().toFloat();
    const auto event = mouseEventOn (editor->targetButton, position, juce::ModifierKeys::rightButtonModifier);

    auto& button = static_cast<juce::Component&> (editor->targetButton);
    button.mouseDown (event);
    editor->mouseDown (event);
    button.mouseUp (event);

    EXPECT_FALSE (editor->targetButton.getToggleState());
    EXPECT_FALSE (engine.captureTarget.load());
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    pumpMessages();
}

// With the target on the sidechain both sides capture at once, and the
// buttons show both; with Follow set, the correction stays heard meanwhile.
TEST_F (EditorTest, BothCaptureButtonsStayOnWhenTheTargetListensToTheSidechain)
{
    using namespace Quillmatch;
    auto& engine = processor->spectrumController;
    const auto stereo = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (processor->setBusesLayout ({ { stereo, stereo }, { stereo } }));
    setParameter (*processor, TargetInput, 1.0f);
    setParameter (*processor, Follow, followNormalisedFromSeconds (10.0f));
    setParameter (*processor, Audition, 1.0f);

    click (editor->targetButton);
    click (editor->sourceButton);
    EXPECT_TRUE (engine.captureTarget.load() && engine.captureSource.load());
    EXPECT_TRUE (editor->targetButton.getToggleState());
    EXPECT_TRUE (editor->sourceButton.getToggleState());
    EXPECT_TRUE (parameterOn (*processor, Audition));
    EXPECT_TRUE (editor->auditionButton.isEnabled());

    // Without Follow a capture is heard dry, as it always was.
    click (editor->sourceButton);
    setParameter (*processor, Follow, 0.0f);
    click (editor->sourceButton);
    EXPECT_TRUE (engine.captureTarget.load() && engine.captureSource.load());
    EXPECT_FALSE (parameterOn (*processor, Audition));
    EXPECT_FALSE (editor->auditionButton.isEnabled());
}

// TARGET's menu sets where the target is captured from; both menus set
// Follow's time constant, and show what is set.
TEST_F (EditorTest, TheCaptureMenusChooseTheSidechainAndFollow)
{
    using namespace Quillmatch;
    const auto targetMenu = editor->captureMenu (Side::target);
    const auto targetItems = itemsOf (targetMenu);
    ASSERT_EQ (targetItems.count ("Capture From Sidechain"), 1u);
    EXPECT_FALSE (targetItems.at ("Capture From Sidechain")->isTicked);
    EXPECT_EQ (itemsOf (editor->captureMenu (Side::source)).count ("Capture From Sidechain"), 0u);

    editor->captureMenuChosen (Side::target, targetItems.at ("Capture From Sidechain")->itemID);
    EXPECT_TRUE (parameterOn (*processor, TargetInput));
    EXPECT_TRUE (itemsOf (editor->captureMenu (Side::target)).at ("Capture From Sidechain")->isTicked);

    for (const auto side : { Side::target, Side::source })
    {
        for (const auto& [text, seconds] : { std::pair { "10 s", 10.0f }, std::pair { "60 s", 60.0f }, std::pair { "Disabled", 0.0f } })
        {
            SCOPED_TRACE (text);
            const auto menu = editor->captureMenu (side);
            const auto choices = submenuItems (menu, "Follow");
            ASSERT_EQ (choices.count (text), 1u);

            editor->captureMenuChosen (side, choices.at (text)->itemID);
            EXPECT_NEAR (followSecondsFromNormalised (parameter (*processor, Follow).getValue()), seconds, 0.01f);
            EXPECT_EQ (tickedIn (editor->captureMenu (side), "Follow"), juce::StringArray (text));
        }
    }
}

// Both menus set Match Mode and tick what is set; matched per channel, the
// exports refuse to write one correction for two.
TEST_F (EditorTest, TheCaptureMenusChooseTheMatchMode)
{
    using namespace Quillmatch;

    for (const auto side : { Side::target, Side::source })
    {
        for (const auto& [text, mode] : { std::pair { "Mid/Side", MatchMode::midSide }, std::pair { "Left/Right", MatchMode::leftRight }, std::pair { "Stereo", MatchMode::stereo } })
        {
            SCOPED_TRACE (text);
            const auto menu = editor->captureMenu (side);
            const auto choices = submenuItems (menu, "Match Mode");
            ASSERT_EQ (choices.size(), 3u);

            editor->captureMenuChosen (side, choices.at (text)->itemID);
            EXPECT_EQ (processor->spectrumController.matchMode.load(), mode);
            EXPECT_EQ (processor->matchesChannelsApart(), mode != MatchMode::stereo);
            EXPECT_EQ (editor->refusesExportOfChannelsApart(), mode != MatchMode::stereo);

            EXPECT_EQ (tickedIn (editor->captureMenu (side), "Match Mode"), juce::StringArray (text));
        }
    }
}

// Both menus set the Band Edge and the Phase and tick what is set, for
// every correction of the instance.
TEST_F (EditorTest, TheCaptureMenusChooseTheBandEdgeAndThePhase)
{
    using Quillmatch::Side;

    struct Choice
    {
        const char* submenu;
        const char* parameterId;
        const char* text;
        std::function<bool()> engineOn;
        bool on;
    };

    const auto& engine = processor->spectrumController;
    const auto wholeBand = [&engine]
    { return engine.matchWholeBand.load(); };
    const auto linear = [&engine]
    { return engine.phase.load() == Quillmatch::ResponsePhase::linear; };

    const Choice choices[] = {
        { "Band Edge", "BandEdge", "Match", wholeBand, true },
        { "Band Edge", "BandEdge", "Hold", wholeBand, false },
        { "Phase", "Phase", "Linear", linear, true },
        { "Phase", "Phase", "Minimum", linear, false },
    };

    for (const auto side : { Side::target, Side::source })
    {
        for (const auto& choice : choices)
        {
            SCOPED_TRACE (testing::Message() << choice.submenu << ": " << choice.text);
            const auto menu = editor->captureMenu (side);
            const auto items = submenuItems (menu, choice.submenu);
            ASSERT_EQ (items.size(), 2u);

            editor->captureMenuChosen (side, items.at (choice.text)->itemID);
            EXPECT_EQ (choice.engineOn(), choice.on);
            EXPECT_EQ (processor->valueTreeState.getParameter (choice.parameterId)->getCurrentValueAsText(), choice.text);

            EXPECT_EQ (tickedIn (editor->captureMenu (side), choice.submenu), juce::StringArray (choice.text));
        }
    }
}

// The host closes the window while one of its menus is open: the menu goes
// with it.
TEST_F (EditorTest, AMenuClosesWithTheWindow)
{
    // Each round opens the menu on the window made by the round before.
    for (const auto forSource : { false, true })
    {
        SCOPED_TRACE (forSource ? "capture menu of the source" : "capture menu of the target");
        auto& component = forSource ? editor->sourceButton : editor->targetButton;
        editor->mouseDown (mouseEventOn (component, component.getLocalBounds().getCentre().toFloat(), juce::ModifierKeys::rightButtonModifier));
        processor->editorBeingDeleted (editor);
        delete editor;
        pumpMessages();

        EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
        pumpMessages();
        editor = dynamic_cast<MarlowickAudioProcessorEditor*> (processor->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
    }

    editor->mouseDown (mouseEventOn (*editor, { 100.0f, 400.0f }, juce::ModifierKeys::rightButtonModifier));
    processor->editorBeingDeleted (editor);
    delete editor;
    editor = nullptr;
    pumpMessages();
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    pumpMessages();
}

// A knob's tooltip names its parameter, its text now and its default, and
// follows the value; a button's says what it does.
TEST_F (EditorTest, TooltipsNameTheValueAndTheDefault)
{
    setParameter (*processor, Quillmatch::Highs, 0.5f);
    EXPECT_TRUE (pumpUntil ([this]
                            { return editor->highsKnob.getTooltip() == "Highs: 9.3kHz (default Disabled)"; }))
        << editor->highsKnob.getTooltip();

    setParameter (*processor, Quillmatch::OutputLevel, 1.0f);
    EXPECT_TRUE (pumpUntil ([this]
                            { return editor->outputLevelButton.getTooltip() == "Output Level: Normalized (default Unity)"; }))
        << editor->outputLevelButton.getTooltip();

    EXPECT_EQ (editor->targetButton.getTooltip(), "Capture the target from the input; right click for files");

    // A second instance's window has its own tips: neither answers for the
    // other's controls, so a tip never shows twice.
    auto other = makeQuietProcessor (MarlowickAudioProcessorEditor::createFor);
    std::unique_ptr<juce::AudioProcessorEditor> otherEditor (other->createEditorIfNeeded());
    auto& otherWindow = dynamic_cast<MarlowickAudioProcessorEditor&> (*otherEditor);
    EXPECT_TRUE (editor->tooltipWindow.answersFor (editor->highsKnob));
    EXPECT_FALSE (editor->tooltipWindow.answersFor (otherWindow.highsKnob));
    EXPECT_TRUE (editor->tooltipWindow.getTipFor (otherWindow.highsKnob).isEmpty());
    other->editorBeingDeleted (otherEditor.get());
}

// A screen reader can announce every control: each has a title, each knob
// and toggle a value, and a parameter's toggle reads as the parameter's text.
TEST_F (EditorTest, EveryControlHasATitleAndAValueForScreenReaders)
{
    // The framework answers for components in a window only.
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    setParameter (*processor, Quillmatch::Highs, 0.5f);
    setParameter (*processor, Quillmatch::OutputLevel, 1.0f);
    pumpMessages();

    auto controls = 0;

    for (auto* child : editor->getChildren())
    {
        const auto isToggle = dynamic_cast<juce::ToggleButton*> (child) != nullptr;
        const auto isKnob = dynamic_cast<juce::Slider*> (child) != nullptr;

        if (! isToggle && ! isKnob && dynamic_cast<juce::Button*> (child) == nullptr)
            continue;

        ++controls;
        auto* handler = child->getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        EXPECT_TRUE (handler->getTitle().isNotEmpty() && handler->getTitle() != "-" && handler->getTitle() != "X") << handler->getTitle();

        if (isToggle || isKnob)
        {
            ASSERT_NE (handler->getValueInterface(), nullptr) << handler->getTitle();
            EXPECT_TRUE (handler->getValueInterface()->getCurrentValueAsString().isNotEmpty()) << handler->getTitle();
        }
    }

    EXPECT_EQ (controls, 19);

    const auto announce = [] (juce::Component& control)
    {
        auto* handler = control.getAccessibilityHandler();
        return handler->getTitle() + ": " + handler->getValueInterface()->getCurrentValueAsString();
    };

    EXPECT_EQ (announce (editor->highsKnob), "Highs: 9.3kHz");
    EXPECT_EQ (announce (editor->outputLevelButton), "Output Level: Normalized");
    EXPECT_EQ (announce (editor->stereoButton), "Stereo In: " + editor->parameterTextNow (Quillmatch::StereoIn));
    EXPECT_EQ (announce (editor->targetButton), "Target: Off");
    EXPECT_EQ (editor->clearTargetButton.getAccessibilityHandler()->getTitle(), "Clear Target");
}

TEST_F (EditorTest, SwapExchangesTheResponsesAndTheGains)
{
    using namespace Quillmatch;
    auto& engine = processor->spectrumController;
    setParameter (*processor, GainTarget, 0.5f);
    setParameter (*processor, GainSource, 0.75f);
    pumpMessages();

    {
        const auto turns = engine.holdTurns();
        setFlatSide (engine, Side::target, 1.0f, 3, -70.0f);
        setFlatSide (engine, Side::source, 2.0f, 5, -60.0f);
    }

    click (editor->swapButton);
    pumpUntil ([&]
               { return parameter (*processor, GainTarget).getValue() == 0.75f; });

    EXPECT_FLOAT_EQ (parameter (*processor, GainTarget).getValue(), 0.75f);
    EXPECT_FLOAT_EQ (parameter (*processor, GainSource).getValue(), 0.5f);
    EXPECT_EQ (engine.targetResponse.blocksProcessed, 5);
    EXPECT_EQ (engine.sourceResponse.blocksProcessed, 3);
    EXPECT_EQ (engine.targetResponse.magnitudes[100], 2.0f);
    EXPECT_EQ (engine.targetGateDb, -70.0f);
    EXPECT_EQ (engine.sourceGateDb, -60.0f);
}

TEST_F (EditorTest, ClearButtonsEmptyTheirSideAndBumpTheCounter)
{
    auto& engine = processor->spectrumController;
    {
        const auto turns = engine.holdTurns();
        setFlatSide (engine, Quillmatch::Side::target, 1.0f, 3);
        setFlatSide (engine, Quillmatch::Side::source, 1.0f, 3);
    }
    const auto counter = engine.updateCounter.load();

    click (editor->clearTargetButton);
    EXPECT_EQ (engine.targetResponse.blocksProcessed, 0);
    EXPECT_EQ (engine.sourceResponse.blocksProcessed, 3);
    EXPECT_GT (engine.updateCounter.load(), counter);

    click (editor->clearSourceButton);
    EXPECT_EQ (engine.sourceResponse.blocksProcessed, 0);
    EXPECT_EQ (engine.sourceResponse.magnitudes[7], 0.0f);
}

TEST_F (EditorTest, ViewToggleRepaintsThePlotWithinOneTick)
{
    // Let a first paint settle the plot's counter.
    editor->plot.lastUpdateCounter = processor->spectrumController.updateCounter.load();

    for (const auto expectIr : { true, false })
    {
        click (editor->plotViewButton);
        EXPECT_EQ (editor->plot.showImpulseResponse, expectIr);
        EXPECT_NE (editor->plot.lastUpdateCounter, processor->spectrumController.updateCounter.load());

        // The timer's repaint of an editor that is not on screen reaches
        // the plot through a snapshot render.
        juce::Image image (juce::Image::ARGB, 954, 598, true);
        juce::Graphics g (image);
        editor->plot.paintEntireComponent (g, true);
        EXPECT_EQ (editor->plot.lastUpdateCounter, processor->spectrumController.updateCounter.load());
    }
}

TEST_F (EditorTest, WarningsFollowThePeakAndTheExportSettings)
{
    auto& engine = processor->spectrumController;
    const auto waitForVisible = [this] (juce::Label& label, bool visible)
    {
        return pumpUntil ([&]
                          { return label.isVisible() == visible; });
    };

    // The peak is compared in double precision with 1.001.
    engine.irPeak.store (1.0011f);
    EXPECT_TRUE (waitForVisible (editor->clippingLabel, true));
    engine.irPeak.store (std::nextafter (1.001f, 0.0f));
    EXPECT_TRUE (waitForVisible (editor->clippingLabel, false));

    engine.hostSampleRate.store (44100);
    engine.irSampleRate.store (48000);
    EXPECT_TRUE (waitForVisible (editor->exportMismatchLabel, true));
    engine.hostSampleRate.store (48000);
    engine.irLength.store (engine.liveIrLength());
    EXPECT_TRUE (waitForVisible (editor->exportMismatchLabel, false));
}

// A correction that clips shows "Clipping"; clearing the target leaves no
// correction, and the warning goes with it.
TEST_F (EditorTest, ClippingFollowsTheCorrectionThatExistsNow)
{
    auto& engine = processor->spectrumController;
    const auto waitForVisible = [this] (bool visible)
    {
        return pumpUntil ([&]
                          { return editor->clippingLabel.isVisible() == visible; });
    };

    setParameter (*processor, Quillmatch::OutputLevel, 0.0f);
    processor->reapplyAllParams();
    ASSERT_TRUE (engine.loadHalfSpectrum (Quillmatch::Side::target, std::vector<float> (8192, 10.0f), 48000));
    ASSERT_TRUE (engine.loadHalfSpectrum (Quillmatch::Side::source, std::vector<float> (8192, 1.0f), 48000));
    engine.runTurn();
    ASSERT_GT (engine.irPeak.load(), 1.001f);
    EXPECT_TRUE (waitForVisible (true));

    editor->clearTargetButton.onClick();
    engine.runTurn();
    EXPECT_TRUE (waitForVisible (false));
}

TEST_F (EditorTest, TitleAreaScalesWithTheWindow)
{
    editor->setSize (700, 380);

    EXPECT_TRUE (editor->isInTitleArea ({ 300, 10 }));
    EXPECT_FALSE (editor->isInTitleArea ({ 300, 25 }));
    EXPECT_FALSE (editor->isInTitleArea ({ 275, 10 }));
    EXPECT_TRUE (editor->isInTitleArea ({ 424, 19 }));
    EXPECT_FALSE (editor->isInTitleArea ({ 425, 10 }));
}

// The title opens the product page on a primary click only.
TEST_F (EditorTest, OnlyAPrimaryClickOnTheTitleOpensTheProductPage)
{
    auto opened = 0;
    editor->openProductPage = [&opened]
    { ++opened; };
    const auto onTitle = editor->getLocalBounds().withHeight (20).withSizeKeepingCentre (100, 20).getCentre().toFloat();

    for (const auto mods : { juce::ModifierKeys::middleButtonModifier, juce::ModifierKeys::leftButtonModifier })
    {
        const auto event = mouseEventOn (*editor, onTitle, mods);
        editor->mouseDown (event);
        editor->mouseUp (event);
    }

    EXPECT_EQ (opened, 1);
}

TEST_F (EditorTest, ResetUiSizeStoresTheDefaultWidth)
{
    editor->setSize (900, 488);
    editor->resetUiSize();

    const auto width = editor->defaultEditorWidth();
    EXPECT_EQ (editor->getWidth(), width);
    EXPECT_EQ (editor->getHeight(), static_cast<int> (width / (1400.0 / 760.0)));
    EXPECT_EQ (PluginSettings::settings.pluginWidth, width);

    PluginSettings::settings.pluginWidth = -1;
    PluginSettings::Load();
    EXPECT_EQ (PluginSettings::settings.pluginWidth, width);
}

TEST_F (EditorTest, ACancelledDialogChangesNothingAndAnOpenOneClosesWithTheWindow)
{
    const auto remembered = juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName();
    PluginSettings::settings.spectrumSavePath = remembered;
    PluginSettings::settings.irSavePath = remembered;
    const auto modalOpen = []
    { return juce::Component::getCurrentlyModalComponent() != nullptr; };

    editor->loadSpectrum (Quillmatch::Side::target);
    ASSERT_TRUE (pumpUntil (modalOpen));
    juce::Component::getCurrentlyModalComponent()->exitModalState (0);
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! modalOpen(); }));

    EXPECT_EQ (PluginSettings::settings.spectrumSavePath, remembered);
    EXPECT_EQ (processor->spectrumController.targetResponse.blocksProcessed, 0);

    // The host closes the window while the export dialog is up.
    editor->exportIr();
    ASSERT_TRUE (pumpUntil (modalOpen));
    processor->editorBeingDeleted (editor);
    delete editor;
    editor = nullptr;

    EXPECT_TRUE (pumpUntil ([&]
                            { return ! modalOpen(); }));
    EXPECT_EQ (PluginSettings::settings.irSavePath, remembered);
}

// Saving an empty side explains itself instead of writing a file of NaNs; a
// side with a spectrum opens the save dialog.
TEST_F (EditorTest, SavingAnEmptySideExplainsInsteadOfOpeningTheDialog)
{
    const auto modal = []
    { return juce::Component::getCurrentlyModalComponent(); };

    editor->saveSpectrum (Quillmatch::Side::source);
    ASSERT_TRUE (pumpUntil ([&]
                            { return modal() != nullptr; }));
    auto* alert = dynamic_cast<juce::AlertWindow*> (modal());
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), SpectrumFile::emptyTitle);
    alert->exitModalState (0);
    ASSERT_TRUE (pumpUntil ([&]
                            { return modal() == nullptr; }));

    setFlatSide (processor->spectrumController, Quillmatch::Side::source, 1.0f, 1);

    editor->saveSpectrum (Quillmatch::Side::source);
    ASSERT_TRUE (pumpUntil ([&]
                            { return modal() != nullptr; }));
    EXPECT_EQ (dynamic_cast<juce::AlertWindow*> (modal()), nullptr);
    modal()->exitModalState (0);
    EXPECT_TRUE (pumpUntil ([&]
                            { return modal() == nullptr; }));
}

// While a file is analysed its button shows how far it is; Escape cancels it
// and the button and the side are as they were.
TEST_F (EditorTest, AnAnalysedFileShowsItsProgressOnTheButtonAndEscapeCancelsIt)
{
    const auto file = writeMonoWav ("quillmatch-editor-analysis.wav", pinkNoise (48000 * 240, 8));
    processor->fileAnalysis.start (file, Quillmatch::Side::source);

    EXPECT_TRUE (pumpUntil ([this]
                            { return editor->sourceButton.offText.endsWith ("%"); }));
    EXPECT_EQ (editor->targetButton.offText, "TARGET");
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (pumpUntil ([this]
                            { return editor->sourceButton.offText == "SOURCE"; }));
    EXPECT_EQ (processor->spectrumController.sourceResponse.blocksProcessed, 0);
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    file.deleteFile();
}

// An audio file dropped on SOURCE in a window scaled up is analysed into the
// source; other files are not taken.
TEST_F (EditorTest, AnAudioFileDroppedOnAButtonIsAnalysedIntoThatSide)
{
    const auto file = writeMonoWav ("quillmatch-dropped.WAV", pinkNoise (48000 * 2, 9));
    editor->setWidthKeepingAspect (2 * MarlowickAudioProcessorEditor::designWidth);

    EXPECT_TRUE (editor->isInterestedInFileDrag ({ file.getFullPathName() }));
    EXPECT_TRUE (editor->isInterestedInFileDrag ({ "/music/reference.mp3" }));
    EXPECT_FALSE (editor->isInterestedInFileDrag ({ "/music/notes.txt" }));
    EXPECT_FALSE (editor->isInterestedInFileDrag ({ "/music/a.wav", "/music/b.wav" }));

    const auto centre = editor->sourceButton.getBoundsInParent().getCentre();
    ASSERT_NE (editor->sourceButton.getBoundsInParent(), editor->sourceButton.getBounds()) << "the window did not scale";
    editor->filesDropped ({ file.getFullPathName() }, centre.x, centre.y);
    EXPECT_TRUE (pumpUntil ([this]
                            { return processor->spectrumController.sourceResponse.blocksProcessed > 0; },
                            10000));
    EXPECT_EQ (processor->spectrumController.targetResponse.blocksProcessed, 0);
    file.deleteFile();
}

// A click on a control, then Return and Space as a user types them for the
// host: the keys change nothing, as nothing shows which control would take
// them.
TEST_F (EditorTest, ReturnOrSpaceAfterAClickChangesNothing)
{
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    pumpMessages();
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    auto& engine = processor->spectrumController;

    const auto state = [&]
    {
        return processor->valueTreeState.copyState().toXmlString() + (engine.captureTarget.load() ? "T" : "-") + (engine.captureSource.load() ? "S" : "-")
               + (editor->plotViewButton.getToggleState() ? "I" : "-");
    };

    juce::Component* const clicked[] = { &editor->targetButton, &editor->sourceButton, &editor->clearTargetButton, &editor->clearSourceButton,
                                         &editor->swapButton, &editor->plotViewButton, &editor->stereoButton, &editor->outputLevelButton,
                                         &editor->auditionButton, &editor->liveButton, &editor->smoothKnob, &editor->gainSourceKnob };
    auto time = juce::Time::currentTimeMillis();

    for (auto* control : clicked)
    {
        SCOPED_TRACE (control->getTitle());
        const auto at = editor->getLocalPoint (control, control->getLocalBounds().getCentre()).toFloat();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                juce::MouseInputSource::defaultPressure, 0.0f, ++time);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure, 0.0f, ++time);
        pumpMessages();
        const auto afterClick = state();

        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::spaceKey));
        pumpMessages();

        EXPECT_EQ (state(), afterClick);
        EXPECT_FALSE (control->hasKeyboardFocus (true));
    }

    engine.setCapture (Quillmatch::Side::target, false);
}

namespace
{
juce::FileBrowserComponent* browserIn (juce::Component& component)
{
    if (auto* browser = dynamic_cast<juce::FileBrowserComponent*> (&component))
        return browser;

    for (auto* child : component.getChildren())
        if (auto* browser = browserIn (*child))
            return browser;

    return nullptr;
}
} // namespace

// A spectrum saved under a name typed without an extension gets
// ".spectrum", so the load dialog lists it; saving under that name again
// asks before the file is replaced. The dialog says which side it saves.
TEST_F (EditorTest, ANameTypedWithoutAnExtensionGetsTheFileTypes)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quillmatch-extension-test");
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());
    PluginSettings::settings.spectrumSavePath = folder.getFullPathName();
    const auto saved = folder.getChildFile ("mytarget.spectrum");

    setFlatSide (processor->spectrumController, Quillmatch::Side::source, 1.0f, 1);

    const auto modal = []
    { return juce::Component::getCurrentlyModalComponent(); };

    for (const auto round : { 1, 2 })
    {
        SCOPED_TRACE (round);
        editor->saveSpectrum (Quillmatch::Side::source);
        ASSERT_TRUE (pumpUntil ([&]
                                { return modal() != nullptr; }));
        EXPECT_EQ (modal()->getName(), "Save SOURCE Spectrum");
        auto* browser = browserIn (*modal());
        ASSERT_NE (browser, nullptr);
        EXPECT_EQ (browser->getRoot(), folder);
        browser->setFileName ("mytarget");
        modal()->exitModalState (1);

        if (round == 1)
        {
            ASSERT_TRUE (pumpUntil ([&]
                                    { return saved.existsAsFile(); }));
            EXPECT_FALSE (folder.getChildFile ("mytarget").exists());
            saved.replaceWithText ("kept");
            continue;
        }

        ASSERT_TRUE (pumpUntil ([&]
                                { return dynamic_cast<juce::AlertWindow*> (modal()) != nullptr; }));
        EXPECT_EQ (modal()->getName(), "Replace mytarget.spectrum?");
        modal()->exitModalState (0);
        ASSERT_TRUE (pumpUntil ([&]
                                { return modal() == nullptr; }));
        EXPECT_EQ (saved.loadFileAsString(), "kept");
    }

    folder.deleteRecursively();
}

// TARGET's menu loads a curve: a REW text becomes the target, marked as a
// curve with the shape it gives; a file that is no curve is explained and
// leaves the target as it was. SOURCE's menu has no such item.
TEST_F (EditorTest, LoadCurveMakesTheTargetACurveOrSaysWhyNot)
{
    using Quillmatch::Side;
    EXPECT_EQ (itemsOf (editor->captureMenu (Side::target)).count ("Load Curve..."), 1u);
    EXPECT_EQ (itemsOf (editor->captureMenu (Side::source)).count ("Load Curve..."), 0u);

    const juce::TemporaryFile curveFile (".frd"), brokenFile (".frd");
    ASSERT_TRUE (curveFile.getFile().replaceWithText ("* house curve\n100 6\n10000 -6\n"));
    ASSERT_TRUE (brokenFile.getFile().replaceWithText ("1000 0\n"));
    auto& engine = processor->spectrumController;

    editor->loadCurveFile (Side::target, curveFile.getFile());
    EXPECT_TRUE (engine.targetResponse.isCurve);
    EXPECT_EQ (engine.targetResponse.blocksProcessed, 1);
    const auto atHz = [&engine] (double hz)
    { return 20.0 * std::log10 (engine.targetResponse.magnitudes[static_cast<size_t> (std::lround (hz * 16384.0 / engine.hostSampleRate.load()))]); };
    EXPECT_NEAR (atHz (1000.0), 0.0, 0.05);
    EXPECT_NEAR (atHz (100.0) - atHz (10000.0), 12.0, 0.05);

    const auto kept = engine.targetResponse.magnitudes;
    editor->loadCurveFile (Side::target, brokenFile.getFile());
    juce::AlertWindow* alert = nullptr;
    ASSERT_TRUE (pumpUntil ([&]
                            { return (alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent())) != nullptr; }));
    EXPECT_EQ (alert->getName(), CurveFile::notLoadedTitle);
    EXPECT_TRUE (alert->getDescription().contains ("holds fewer than two points")) << alert->getDescription();
    alert->exitModalState (0);
    EXPECT_TRUE (pumpUntil ([]
                            { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    EXPECT_EQ (engine.targetResponse.magnitudes, kept);
    EXPECT_TRUE (engine.targetResponse.isCurve);

    // A curve has no level a spectrum file could keep: saving explains that
    // instead of opening the dialog.
    editor->saveSpectrum (Side::target);
    ASSERT_TRUE (pumpUntil ([&]
                            { return (alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent())) != nullptr; }));
    EXPECT_TRUE (alert->getDescription().contains ("holds a curve")) << alert->getDescription();
    alert->exitModalState (0);
    EXPECT_TRUE (pumpUntil ([]
                            { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
}

// Every setting of the panel, clicked through the window's peer as a user
// clicks it: a two-way one flips its parameter, the others open their menu,
// whose every choice sets the parameter; and the parameter set from outside
// (a host, automation) shows on the chip.
TEST_F (EditorTest, ThePanelsSettingsSetTheirParametersAndShowThem)
{
    using namespace Quillmatch;
    const auto stereo = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (processor->setBusesLayout ({ { stereo, stereo }, { stereo } }));
    auto time = juce::Time::currentTimeMillis();

    for (const auto index : { TargetInput, HearReference, Follow, Matching, Phase, BandEdge, MaxBoost, MaxCut, LevelMatch })
    {
        // Each setting in a window of its own, as a user opens the window
        // to change one: no menu of another is on its way out. No tooltip
        // comes up meanwhile: the windows counted are the menus'.
        const std::unique_ptr<juce::AudioProcessorEditor> window (MarlowickAudioProcessorEditor::createFor (*processor));
        auto& shown = dynamic_cast<MarlowickAudioProcessorEditor&> (*window);
        shown.tooltipWindow.setMillisecondsBeforeTipAppears (1000000);
        shown.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        shown.setVisible (true);
        pumpMessages();
        auto* peer = shown.getPeer();
        ASSERT_NE (peer, nullptr);
        auto& panel = shown.settingsPanel;
        panel.refresh();

        auto* chip = panel.chipFor (index);
        ASSERT_NE (chip, nullptr) << index;
        SCOPED_TRACE (chip->getTitle());
        auto& param = parameter (*processor, index);
        EXPECT_EQ (chip->getTitle(), param.getName (100));
        EXPECT_TRUE (chip->isEnabled());
        EXPECT_TRUE (chip->getTooltip().isNotEmpty());

        // A screen reader hears the setting's name and what it is set to.
        auto* handler = chip->getAccessibilityHandler();
        ASSERT_NE (handler, nullptr);
        EXPECT_EQ (handler->getTitle(), param.getName (100));
        ASSERT_NE (handler->getValueInterface(), nullptr);
        EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), chip->valueText());

        const auto before = param.getValue();
        const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();
        const auto windows = []
        { return juce::Desktop::getInstance().getNumComponents(); };
        const auto menuIsUp = [&]
        { return windows() > windowsBefore && juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; };
        const auto menu = chip->menu();
        const auto items = itemsOf (menu);
        const auto clicked = [&]
        { return items.empty() ? (param.getValue() >= 0.5f) != (before >= 0.5f) : menuIsUp(); };

        // A press and a release a second after the last, so no click reads
        // as a double click. Other test programs' windows come and go on
        // the same display, and a crossing of theirs can take a click's
        // press away: a click that did nothing is made again, as a user
        // would, up to three times.
        const auto at = shown.getLocalPoint (chip, chip->getLocalBounds().getCentre()).toFloat();

        for (int attempt = 0; attempt < 3 && ! clicked(); ++attempt)
        {
            time += 1000;
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, {}, juce::MouseInputSource::defaultPressure, 0.0f, time);
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                    juce::MouseInputSource::defaultPressure, 0.0f, ++time);
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure, 0.0f, ++time);
            pumpUntil (clicked, 500);
        }

        const auto ticked = [chip]
        {
            const auto now = chip->menu();
            juce::StringArray texts;

            for (const auto& [text, item] : itemsOf (now))
                if (item->isTicked)
                    texts.add (text);

            return texts;
        };

        if (items.empty())
        {
            EXPECT_TRUE (clicked()) << "the click did not flip it";
        }
        else
        {
            EXPECT_TRUE (menuIsUp()) << "the click opened no menu";

            // The menu is a window of its own while it is up (and while it
            // fades out), and holds the window's clicks while it is modal.
            juce::PopupMenu::dismissAllActiveMenus();
            EXPECT_TRUE (pumpUntil ([&]
                                    { return windows() == windowsBefore && juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));

            for (const auto& [text, item] : items)
            {
                chip->choose (item->itemID);
                EXPECT_EQ (ticked().joinIntoString ("|"), text);
            }
        }

        // Set from outside, it shows.
        param.setValueNotifyingHost (param.getDefaultValue());
        EXPECT_TRUE (pumpUntil ([&]
                                { return chip->valueText().startsWith (param.getText (param.getDefaultValue(), 100)); }))
            << chip->valueText();
    }

    // Without a sidechain, what needs one is greyed and says why.
    ASSERT_TRUE (processor->disableNonMainBuses());
    auto& panel = editor->settingsPanel;
    panel.refresh();
    EXPECT_FALSE (panel.chipFor (TargetInput)->isEnabled());
    EXPECT_FALSE (panel.chipFor (HearReference)->isEnabled());
    EXPECT_TRUE (panel.chipFor (HearReference)->getTooltip().contains ("No sidechain"));
    EXPECT_TRUE (panel.chipFor (Phase)->isEnabled());
}
