/*
 * Renders each widget off screen and compares chosen pixels with expected colours, and drives the
 * knobs and buttons by calling their mouse handlers directly. Hovering is set through the widget's
 * own flag, so no real pointer is involved. Where default colours matter, the widget borrows the
 * fixture's look and gives it up before the test ends. The pixel checks allow more slack in alpha
 * where an anti-aliased edge may cover a pixel only in part.
 */
#include "GuiTestHelpers.h"

#include "editor/CornerHandleOstrel.h"
#include "editor/CustomLookAndFeel.h"
#include "editor/EditorColours.h"
#include "editor/FlatButton.h"
#include "editor/FlatToggleButton.h"
#include "editor/RotaryKnobOstrel.h"
#include "editor/RotaryKnobSmall.h"
#include "editor/StereoButton.h"

namespace
{
// The look the editor installs, so the flat buttons find their default
// colours.
struct WidgetTest : ::testing::Test
{
    CustomLookAndFeel lookAndFeel;
};

// A template, so that one helper can set the thickness and isHovered members of either knob class.
template <typename Knob>
juce::Image renderKnob (Knob& knob, int width, int height, double value, bool hovered)
{
    knob.setSize (width, height);
    knob.thickness = 2.0;
    knob.setValue (value, juce::dontSendNotification);
    knob.isHovered = hovered;
    return render (knob);
}
} // namespace

TEST_F (WidgetTest, LargeKnobDrawsItsArcsRingAndPointerAtTheirRadii)
{
    RotaryKnobOstrel knob;
    knob.setLookAndFeel (&lookAndFeel);

    // At half value the value arc ends at 12 o'clock: up-left of the centre
    // is value, up-right is remaining; both on radius 28 about (30, 30).
    const auto image = renderKnob (knob, 60, 70, 0.5, false);
    // The centres of these two pixels lie 19.5 across and 19.5 up from (30, 30), a distance of
    // about 27.6, which is within the stroke of 2 around radius 28.
    EXPECT_TRUE (coloursMatch (image.getPixelAt (10, 10), 0xff67a3ce, 6, 16));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (49, 10), 0x386199ab, 6, 16));

    // The ring at radius 20, and the pointer straight up from y 11 to 28.
    EXPECT_TRUE (coloursMatch (image.getPixelAt (9, 29), 0xb2000000, 6, 16));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (29, 20), 0xb2000000, 6, 16));
    // Row 8 is 21.5 above the centre, in the gap between the ring at 20 and the arcs at 28, and
    // row 29 is just past the pointer's inner end. Both must stay transparent.
    EXPECT_EQ (image.getPixelAt (29, 8).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (29, 29).getAlpha(), 0);

    const auto hovered = renderKnob (knob, 60, 70, 0.5, true);
    EXPECT_TRUE (coloursMatch (hovered.getPixelAt (10, 10), 0xff74abd2, 6, 16));
    EXPECT_TRUE (coloursMatch (hovered.getPixelAt (49, 10), 0x386fa2b2, 6, 16));
    // Black rises to 3a, as 255 - 255 / 1.3 = 58.8 is cut to 58, while the alpha stays at b2.
    EXPECT_TRUE (coloursMatch (hovered.getPixelAt (29, 20), 0xb23a3a3a, 6, 16));

    knob.setLookAndFeel (nullptr);
}

TEST_F (WidgetTest, LargeKnobArcsSpanTheWholeRangeAtTheEnds)
{
    RotaryKnobOstrel knob;
    knob.setLookAndFeel (&lookAndFeel);

    // Left of the centre at 9 o'clock (radius 28): remaining at 0, value at 1.
    const auto empty = renderKnob (knob, 60, 70, 0.0, false);
    EXPECT_TRUE (coloursMatch (empty.getPixelAt (2, 29), 0x386199ab, 6, 16));
    const auto full = renderKnob (knob, 60, 70, 1.0, false);
    EXPECT_TRUE (coloursMatch (full.getPixelAt (2, 29), 0xff67a3ce, 6, 16));

    knob.setLookAndFeel (nullptr);
}

TEST_F (WidgetTest, KnobDragSensitivityFollowsTheHeightButNotBelowOneHundred)
{
    const struct
    {
        // The sensitivity is twice the height with a floor of 100: 70 gives 140, 40 would give 80
        // and is raised to 100, and 200 gives 400.
        int height, sensitivity;
    } cases[] = { { 70, 140 }, { 40, 100 }, { 200, 400 } };

    for (const auto& c : cases)
    {
        RotaryKnobOstrel knob;
        knob.setSize (60, c.height);
        EXPECT_EQ (knob.getMouseDragSensitivity(), c.sensitivity) << c.height;
    }
}

// Shift-drag and Shift-wheel move either knob a tenth as far; pressing or
// letting go of Shift mid-drag goes on from where the value is, never jumps.
TEST_F (WidgetTest, ShiftMovesAKnobATenthAsFar)
{
    using Mods = juce::ModifierKeys;
    const Mods plain (Mods::leftButtonModifier), fine (Mods::leftButtonModifier | Mods::shiftModifier);
    RotaryKnobOstrel large;
    RotaryKnobSmall small;

    for (auto* knob : std::initializer_list<juce::Slider*> { &large, &small })
    {
        SCOPED_TRACE (knob == &large ? "large knob" : "small knob");
        knob->setSize (60, 100);
        // Set after the size, because resizing sets a sensitivity of its own on the large knob.
        // With 200, each pixel of a plain drag is worth 0.005.
        knob->setMouseDragSensitivity (200);
        auto& component = static_cast<juce::Component&> (*knob);

        const auto drag = [&] (std::initializer_list<std::pair<float, Mods>> steps)
        {
            knob->setValue (0.5, juce::dontSendNotification);
            component.mouseDown (mouseEventOn (*knob, { 30.0f, 50.0f }, plain));

            for (const auto& [y, mods] : steps)
                component.mouseDrag (mouseEventOn (*knob, { 30.0f, y }, mods));

            // The release is far from the last step, so the expected values hold only if letting
            // go moves nothing.
            component.mouseUp (mouseEventOn (*knob, { 30.0f, 0.0f }, plain));
            return knob->getValue() - 0.5;
        };

        EXPECT_NEAR (drag ({ { 10.0f, plain } }), 0.2, 1e-9);
        EXPECT_NEAR (drag ({ { 10.0f, fine } }), 0.02, 1e-9);
        // From y 50 to 30 is 20 plain pixels, 20 / 200 = 0.1, and from 30 to 10 is 20 fine ones,
        // 0.01. Rescaling the whole distance from the press would give 0.02 here and 0.2 in the
        // next line, which is the jump that must not happen.
        EXPECT_NEAR (drag ({ { 30.0f, plain }, { 10.0f, fine } }), 0.1 + 0.01, 1e-9);
        EXPECT_NEAR (drag ({ { 30.0f, fine }, { 10.0f, plain } }), 0.01 + 0.1, 1e-9);
        EXPECT_NEAR (drag ({ { 90.0f, fine } }), -0.02, 1e-9);

        auto time = juce::Time::getCurrentTime();
        const auto wheel = [&] (Mods mods)
        {
            knob->setValue (0.5, juce::dontSendNotification);
            // juce::Slider skips a wheel event that bears the same time as the one before, so each
            // call needs a later time.
            time += juce::RelativeTime::milliseconds (10);
            const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), { 30.0f, 50.0f }, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                          knob, knob, time, { 30.0f, 50.0f }, time, 0, false);
            juce::MouseWheelDetails details {};
            details.deltaY = 0.25f;
            component.mouseWheelMove (event, details);
            return knob->getValue() - 0.5;
        };

        const auto coarse = wheel (Mods());
        // Without any movement the ratio check below would pass as 0 against 0.
        ASSERT_GT (coarse, 0.0);
        EXPECT_NEAR (wheel (Mods (Mods::shiftModifier)), coarse / 10.0, 1e-6);
    }
}

TEST_F (WidgetTest, SmallKnobDrawsARingOfRadiusSeventeenAndAnInwardPointer)
{
    RotaryKnobSmall knob;
    knob.setLookAndFeel (&lookAndFeel);

    // At half value the pointer hangs from the top of the ring (y 1 to 12).
    const auto image = renderKnob (knob, 38, 38, 0.5, false);
    // The centre is (19, 19), so this pixel lies 17.5 to its left, on the ring. The pixel at row 8
    // is on the pointer, and row 16 is past its inner end, where nothing is drawn.
    EXPECT_TRUE (coloursMatch (image.getPixelAt (1, 18), 0x80000000, 6, 16));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (18, 8), 0x80000000, 6, 16));
    EXPECT_EQ (image.getPixelAt (18, 16).getAlpha(), 0);

    const auto hovered = renderKnob (knob, 38, 38, 0.5, true);
    EXPECT_TRUE (coloursMatch (hovered.getPixelAt (18, 8), 0x803a3a3a, 6, 16));

    knob.setLookAndFeel (nullptr);
}

TEST_F (WidgetTest, FlatButtonsBrightenWhileHoveredAndKeepTheirAlpha)
{
    const struct
    {
        // Only the colour channels brighten: 0x36 is 54, and 255 - 201 / 1.15 = 80.2 gives 0x50,
        // while the alpha stays at b2.
        juce::uint32 fill, hoveredFill;
    } cases[] = { { 0xb2367d93, 0xb2508da1 }, { 0xb2171d1f, 0xb2353a3c } };

    for (const auto& c : cases)
    {
        FlatButton button;
        button.setLookAndFeel (&lookAndFeel);
        button.setSize (140, 38);
        button.setColour (buttonFillOnColourId, juce::Colour (c.fill));

        EXPECT_TRUE (coloursMatch (render (button).getPixelAt (6, 19), c.fill));
        button.isHovered = true;
        EXPECT_TRUE (coloursMatch (render (button).getPixelAt (6, 19), c.hoveredFill));
        button.setLookAndFeel (nullptr);
    }

    EXPECT_EQ (ColourNearWhite.brighter (0.3f).getARGB(), 0xfff3f3f3u);
}

TEST_F (WidgetTest, ToggleButtonShowsTheFillOfItsState)
{
    FlatToggleButton button;
    button.setLookAndFeel (&lookAndFeel);
    button.setSize (140, 38);

    // No colours are set on this button, so both fills come from the look. They share one hue and
    // differ in alpha, 0x8c when off and 0xb2 when on.
    EXPECT_TRUE (coloursMatch (render (button).getPixelAt (6, 19), 0x8c171d1f));
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (coloursMatch (render (button).getPixelAt (6, 19), 0xb2171d1f));
    button.setLookAndFeel (nullptr);
}

// Only a gesture that begins with a primary press clicks a flat button. The
// press decides: a pop-up press (the right button, or Ctrl-click on macOS)
// released as a plain left button still opens only the editor's menu.
TEST_F (WidgetTest, OnlyAPrimaryGestureClicksAFlatButton)
{
    using Mods = juce::ModifierKeys;
    // The left button flag is set as well, so a button that looked for that flag alone would take
    // this press for a primary one.
    const auto popup = Mods::popupMenuClickModifier | Mods::leftButtonModifier;

    const struct
    {
        const char* gesture;
        int press, release;
        bool clicks;
    } table[] = {
        { "left click", Mods::leftButtonModifier, Mods::leftButtonModifier, true },
        { "right click", Mods::rightButtonModifier, Mods::rightButtonModifier, false },
        { "pop-up press, plain release", popup, Mods::leftButtonModifier, false },
        { "middle click", Mods::middleButtonModifier, Mods::middleButtonModifier, false },
    };

    for (const auto& row : table)
    {
        SCOPED_TRACE (row.gesture);
        // New buttons for each row, so the toggle starts off and its final state tells whether
        // this gesture clicked it.
        FlatToggleButton toggle;
        FlatButton push;
        auto pushes = 0;
        push.onClick = [&pushes]
        { ++pushes; };

        for (auto* button : std::initializer_list<juce::Button*> { &toggle, &push })
        {
            button->setSize (140, 38);
            // Components start out invisible, and a juce::Button goes down only while it is
            // visible, so without this no gesture would click.
            button->setVisible (true);
            const auto centre = button->getLocalBounds().getCentre().toFloat();
            // The handlers are called through Component, where they are public, whatever access
            // the button class gives them.
            auto& component = static_cast<juce::Component&> (*button);
            component.mouseDown (mouseEventOn (*button, centre, row.press));
            component.mouseUp (mouseEventOn (*button, centre, row.release));
        }

        EXPECT_EQ (toggle.getToggleState(), row.clicks);
        EXPECT_EQ (pushes, row.clicks ? 1 : 0);
    }
}

TEST_F (WidgetTest, StereoButtonVeilsTheArtworkOnlyWhileOff)
{
    StereoButton button;
    button.setSize (60, 40);

    // Off, a near-white layer with alpha 0x99 (60 %) dims what lies behind; on, nothing is painted
    // and the artwork shows through.
    EXPECT_TRUE (coloursMatch (render (button).getPixelAt (30, 20), 0x99f0f0f0));
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (render (button).getPixelAt (30, 20).getAlpha(), 0);
}

TEST_F (WidgetTest, CornerHandleFillsTheBottomRightTriangle)
{
    CornerHandleOstrel handle;
    handle.setSize (34, 34);
    const auto image = render (handle);

    EXPECT_TRUE (coloursMatch (image.getPixelAt (33, 33), 0x40ffffff, 6, 16));
    // The triangle's long side runs from the bottom left to the top right corner, where x + y =
    // 34: (30, 10) adds up to 40 and is inside, (10, 10) to 20 and is outside.
    EXPECT_TRUE (coloursMatch (image.getPixelAt (30, 10), 0x40ffffff, 6, 16));
    EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0);
}
