/*
 * Holds the freshly built editor to a written design: where its children sit, how they are
 * stacked, what the buttons say and in which colours, and how knobs and labels follow the
 * parameters. The expected values stand in constant tables that name a child by function pointer
 * or pointer to member, so they need no editor until a test applies them to the fixture's. The
 * last two tests work in both directions, turning a knob to move a parameter and setting a
 * parameter to change a label, which needs messages to be delivered.
 */
#include "EditorFixture.h"

#include "editor/EditorColours.h"

namespace
{
// The finder is a plain function pointer, so it can reach an array element such as valueLabels[3],
// which a pointer to member cannot name. Bounds are x, y, width and height within the child's
// parent.
struct LayoutRow
{
    const char* name;
    juce::Component* (*find) (MarlowickAudioProcessorEditor&);
    juce::Rectangle<int> bounds;
};

// The spelled-out return type is needed: without it each lambda would return a pointer to the
// member's own class and not convert to the type of find. The lambda must also capture nothing.
#define QM_MEMBER(member) [] (MarlowickAudioProcessorEditor& e) -> juce::Component* { return &e.member; }

// The top row mirrors about the plot's middle, x = 32 + 954 / 2 = 509, which is also the middle of
// swapButton (439 + 70). The target side starts at 32 and the source side ends at 846 + 140 = 986,
// the plot's right edge, so moving a control on one side means moving its counterpart.
const LayoutRow layoutRows[] = {
    { "plot", QM_MEMBER (plot), { 32, 130, 954, 598 } },
    { "targetButton", QM_MEMBER (targetButton), { 32, 74, 140, 38 } },
    { "clearTargetButton", QM_MEMBER (clearTargetButton), { 180, 74, 38, 38 } },
    { "gainTargetKnob", QM_MEMBER (gainTargetKnob), { 226, 74, 38, 38 } },
    { "gainLabels[0]", QM_MEMBER (gainLabels[0]), { 272, 74, 100, 38 } },
    { "swapButton", QM_MEMBER (swapButton), { 439, 74, 140, 38 } },
    { "gainLabels[1]", QM_MEMBER (gainLabels[1]), { 646, 74, 100, 38 } },
    { "gainSourceKnob", QM_MEMBER (gainSourceKnob), { 754, 74, 38, 38 } },
    { "clearSourceButton", QM_MEMBER (clearSourceButton), { 800, 74, 38, 38 } },
    { "sourceButton", QM_MEMBER (sourceButton), { 846, 74, 140, 38 } },
    { "plotViewButton", QM_MEMBER (plotViewButton), { 1072, 74, 140, 38 } },
    { "exportButton", QM_MEMBER (exportButton), { 1228, 74, 140, 38 } },
    { "stereoButton", QM_MEMBER (stereoButton), { 0, 0, 60, 40 } },
    { "hostRateLabel", QM_MEMBER (hostRateLabel), { 60, 0, 200, 40 } },
    { "smoothKnob", QM_MEMBER (smoothKnob), { 1020, 139, 60, 70 } },
    { "lowsKnob", QM_MEMBER (lowsKnob), { 1110, 139, 60, 70 } },
    { "highsKnob", QM_MEMBER (highsKnob), { 1200, 139, 60, 70 } },
    { "amountKnob", QM_MEMBER (amountKnob), { 1290, 139, 60, 70 } },
    { "valueLabels[0]", QM_MEMBER (valueLabels[0]), { 1004, 214, 90, 26 } },
    { "valueLabels[1]", QM_MEMBER (valueLabels[1]), { 1094, 214, 90, 26 } },
    { "valueLabels[2]", QM_MEMBER (valueLabels[2]), { 1184, 214, 90, 26 } },
    { "valueLabels[3]", QM_MEMBER (valueLabels[3]), { 1274, 214, 90, 26 } },
    { "irLengthKnob", QM_MEMBER (irLengthKnob), { 1020, 249, 60, 70 } },
    { "sampleRateKnob", QM_MEMBER (sampleRateKnob), { 1110, 249, 60, 70 } },
    { "valueLabels[4]", QM_MEMBER (valueLabels[4]), { 1004, 324, 90, 26 } },
    { "valueLabels[5]", QM_MEMBER (valueLabels[5]), { 1094, 324, 90, 26 } },
    { "outputLevelButton", QM_MEMBER (outputLevelButton), { 1204, 259, 140, 38 } },
    { "clippingLabel", QM_MEMBER (clippingLabel), { 1204, 325, 140, 38 } },
    { "exportMismatchLabel", QM_MEMBER (exportMismatchLabel), { 776, 134, 200, 98 } },
    { "settingsPanel", QM_MEMBER (settingsPanel), { 1016, 366, 352, 88 } },
    { "liveButton", QM_MEMBER (liveButton), { 1085, 460, 200, 54 } },
    { "auditionButton", QM_MEMBER (auditionButton), { 1085, 550, 200, 54 } },
};

// Mind the order within a row: the off text comes before the on text, but the on fill comes before
// the off fill.
struct ToggleCaption
{
    FlatToggleButton MarlowickAudioProcessorEditor::*button;
    const char* offText;
    const char* onText;
    // Colours are alpha, red, green, blue: 0x4cc64042 is 0xffc64042 at 76/255, about 30 % opacity.
    juce::uint32 onFill, offFill;
    // Half the button's height in layoutRows: 19 for those 38 high, 27 for those 54 high.
    int cornerRadius;
};

// LIVE FFT and AUDITION IR read the same in both states, so only the fill's opacity tells them
// apart; SPECTRUM/IR and UNITY/NORMALIZE keep one fill and change the text instead.
const ToggleCaption toggleCaptions[] = {
    { &MarlowickAudioProcessorEditor::targetButton, "TARGET", "<REC>", 0xff4789c7, 0xff357ec2, 19 },
    { &MarlowickAudioProcessorEditor::sourceButton, "SOURCE", "<REC>", 0xffe79940, 0xffe58f2d, 19 },
    { &MarlowickAudioProcessorEditor::plotViewButton, "SPECTRUM", "IR", 0xb2f0f0f0, 0xb2f0f0f0, 19 },
    { &MarlowickAudioProcessorEditor::outputLevelButton, "UNITY", "NORMALIZE", 0xb2367d93, 0xb2367d93, 19 },
    { &MarlowickAudioProcessorEditor::liveButton, "LIVE FFT", "LIVE FFT", 0xffc64042, 0x4cc64042, 27 },
    { &MarlowickAudioProcessorEditor::auditionButton, "AUDITION IR", "AUDITION IR", 0xffc64042, 0x4cc64042, 27 },
};

struct PushCaption
{
    FlatButton MarlowickAudioProcessorEditor::*button;
    const char* text;
    juce::uint32 fill;
};

const PushCaption pushCaptions[] = {
    { &MarlowickAudioProcessorEditor::clearTargetButton, "X", 0xb2c64042 },
    { &MarlowickAudioProcessorEditor::clearSourceButton, "X", 0xb2c64042 },
    { &MarlowickAudioProcessorEditor::swapButton, "< SWAP >", 0xb2f0f0f0 },
    { &MarlowickAudioProcessorEditor::exportButton, "EXPORT", 0xb2367d93 },
};
} // namespace

TEST_F (EditorTest, EveryChildSitsAtItsDesignBounds)
{
    for (const auto& row : layoutRows)
        EXPECT_EQ (row.find (*editor)->getBounds(), row.bounds) << row.name;
}

// Index 0 is the rearmost child and later ones paint over it. exportMismatchLabel lies wholly
// inside the plot's bounds, so it has to come after the plot to be seen.
TEST_F (EditorTest, ChildrenAreStackedInTheirOrder)
{
    auto& e = *editor;
    const std::vector<juce::Component*> expected {
        &e.plot, &e.targetButton, &e.sourceButton, &e.clearTargetButton, &e.clearSourceButton, &e.swapButton,
        &e.plotViewButton, &e.exportButton, &e.stereoButton, &e.outputLevelButton, &e.auditionButton, &e.liveButton,
        &e.smoothKnob, &e.lowsKnob, &e.highsKnob, &e.amountKnob, &e.irLengthKnob, &e.sampleRateKnob,
        &e.gainTargetKnob, &e.gainSourceKnob, &e.settingsPanel, &e.clippingLabel, &e.exportMismatchLabel, &e.hostRateLabel,
        &e.valueLabels[0], &e.valueLabels[1], &e.valueLabels[2], &e.valueLabels[3], &e.valueLabels[4],
        &e.valueLabels[5], &e.gainLabels[0], &e.gainLabels[1], &e.cornerHandle
    };

    // Hidden children count too. A child added to the editor must be entered above at its place in
    // the stack, or the test stops here.
    ASSERT_EQ (e.getNumChildComponents(), static_cast<int> (expected.size()));

    for (size_t index = 0; index < expected.size(); ++index)
        EXPECT_EQ (e.getChildComponent (static_cast<int> (index)), expected[index]) << index;

    EXPECT_FALSE (e.clippingLabel.isVisible());
    EXPECT_FALSE (e.exportMismatchLabel.isVisible());
}

TEST_F (EditorTest, ButtonsCarryTheirCaptionsAndColours)
{
    for (const auto& row : toggleCaptions)
    {
        auto& button = editor->*row.button;
        EXPECT_EQ (button.offText, row.offText);
        EXPECT_EQ (button.onText, row.onText);
        EXPECT_EQ (button.findColour (buttonFillOnColourId).getARGB(), row.onFill) << row.offText;
        EXPECT_EQ (button.findColour (buttonFillOffColourId).getARGB(), row.offFill) << row.offText;
        EXPECT_EQ (button.cornerRadius, row.cornerRadius) << row.offText;
    }

    for (const auto& row : pushCaptions)
    {
        auto& button = editor->*row.button;
        EXPECT_EQ (button.getButtonText(), row.text);
        EXPECT_EQ (button.findColour (buttonFillOnColourId).getARGB(), row.fill) << row.text;
    }

    // Buttons with the pale fill carry teal text, and EXPORT, filled with that teal, carries the
    // pale colour.
    EXPECT_EQ (editor->swapButton.findColour (buttonTextColourId).getARGB(), 0xff367d93u);
    EXPECT_EQ (editor->plotViewButton.findColour (buttonTextColourId).getARGB(), 0xff367d93u);
    EXPECT_EQ (editor->exportButton.findColour (buttonTextColourId).getARGB(), 0xfff0f0f0u);
}

TEST_F (EditorTest, KnobsAreAttachedWithTheirThicknessAndSensitivity)
{
    auto& e = *editor;
    const std::array<RotaryKnobOstrel*, 6> large { &e.smoothKnob, &e.lowsKnob, &e.highsKnob, &e.amountKnob, &e.irLengthKnob, &e.sampleRateKnob };

    // This shows only that an attachment exists at each of the positions 0 to 5; the turn of
    // lowsKnob at the end proves one link through to its parameter.
    for (size_t index = 0; index < large.size(); ++index)
    {
        EXPECT_EQ (large[index]->thickness, 2.0);
        EXPECT_EQ (large[index]->getMouseDragSensitivity(), 140);
        EXPECT_NE (e.sliderAttachments[index], nullptr) << index;
    }

    for (auto* small : { &e.gainTargetKnob, &e.gainSourceKnob })
    {
        EXPECT_EQ (small->thickness, 2.0);
        // Sensitivity is the drag in pixels that covers the whole range, so 70 pixels move a large
        // knob by half its range and a small one by 14 %.
        EXPECT_EQ (small->getMouseDragSensitivity(), 500);
    }

    using namespace Quillmatch;
    // The parameter constants serve directly as indices into buttonAttachments.
    for (int index : { OutputLevel, StereoIn, Audition, Live })
        EXPECT_NE (e.buttonAttachments[static_cast<size_t> (index)], nullptr) << index;

    // A knob turned in the window moves its parameter.
    e.lowsKnob.setValue (0.25, juce::sendNotificationSync);
    // The synchronous notification reaches the parameter inside setValue, so no messages need
    // delivering first.
    EXPECT_FLOAT_EQ (parameter (*processor, Lows).getValue(), 0.25f);
}

TEST_F (EditorTest, LabelsShowTheParameterTextsAndTheHostRate)
{
    using namespace Quillmatch;
    setParameter (*processor, Amount, 0.5f);
    processor->spectrumController.hostSampleRate.store (44100);

    // Called by hand after both values are set, so that the refresh reads the new ones.
    editor->visibilityChanged();
    pumpMessages();

    // The expected text comes from the parameter itself, so a change in its formatting needs no
    // change here. Amount is also the label's index.
    EXPECT_EQ (editor->valueLabels[Amount].getText(), parameter (*processor, Amount).getText (0.5f, 1024));
    EXPECT_EQ (editor->hostRateLabel.getText(), "44.1KHz");
    EXPECT_NE (editor->gainLabels[0].getText(), "");

    // Host automation changes the text on the next timer tick, without the
    // audio thread ever touching the label.
    setParameter (*processor, Amount, 0.8f);
    const auto expected = parameter (*processor, Amount).getText (0.8f, 1024);
    // Polls because a timer needs real time to pass; a single round of pumpMessages could finish
    // before the tick.
    EXPECT_TRUE (pumpUntil ([&]
                            { return editor->valueLabels[Amount].getText() == expected; }));
}
