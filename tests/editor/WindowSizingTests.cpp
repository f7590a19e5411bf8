/*
 * Checks the window's size rules in two ways: directly through the WindowSizing functions on
 * made-up displays, and through a live editor from the EditorTest fixture. The direct tests chain
 * limitsFor, defaultWidth and sizeKeepingAspect, so an expected height is always a result of the
 * chosen width. The editor tests resize, drag, rescale or delete the fixture's editor, then read
 * its bounds. Several also read or set PluginSettings::settings.pluginWidth, which is shared
 * static state, so a test that depends on its starting value sets it first.
 */
#include "EditorFixture.h"

#include "editor/WindowSizing.h"
#include "settings/PluginSettings.h"

using namespace WindowSizing;

namespace
{
// Builds a display whose total and usable areas share one top-left corner, so a taskbar shows only
// as a smaller usable size. A non-zero x places it beside another display.
Display display (int width, int height, int userWidth, int userHeight, int x = 0)
{
    return { { x, 0, width, height }, { x, 0, userWidth, userHeight } };
}
} // namespace

TEST (WindowSizing, LimitsAndFirstOpeningFollowTheDisplay)
{
    const struct
    {
        Display display;
        float scale;
        int minWidth, maxWidth, maxHeight;
        int openWidth, openHeight;
    } cases[] = {
        { display (1920, 1080, 1920, 1055), 1.0f, 600, 1728, 938, 1400, 760 },
        { display (2560, 1440, 2560, 1415), 1.0f, 600, 2304, 1250, 1536, 833 },
        { display (1440, 900, 1440, 900), 1.0f, 600, 1296, 703, 1296, 703 },
        { display (2880, 1800, 2880, 1800), 1.0f, 800, 2592, 1407, 1728, 938 },
        { display (2880, 1800, 2880, 1800), 2.0f, 400, 1296, 703, 1296, 703 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.display.totalArea.toString() + " scale " + juce::String (c.scale));
        const auto limits = limitsFor (c.display, c.scale);
        EXPECT_EQ (limits.minWidth, c.minWidth);
        EXPECT_EQ (limits.maxWidth, c.maxWidth);
        EXPECT_EQ (limits.maxHeight, c.maxHeight);

        const auto size = sizeKeepingAspect (defaultWidth (c.display), limits);
        EXPECT_EQ (size, juce::Point<int> (c.openWidth, c.openHeight));
    }
}

TEST (WindowSizing, StoredWidthsOutsideTheLimitsAreBroughtInside)
{
    const auto limits = limitsFor (display (1920, 1080, 1920, 1055), 1.0f);

    EXPECT_EQ (sizeKeepingAspect (5000, limits), juce::Point<int> (1728, 938));
    // The height is recomputed from the limited width, not from the stored one: 600 * 760 / 1400
    // is 325.7, cut to 325.
    EXPECT_EQ (sizeKeepingAspect (300, limits), juce::Point<int> (600, 325));
    EXPECT_EQ (sizeKeepingAspect (1450, limits), juce::Point<int> (1450, 787));
}

TEST (WindowSizing, TinyDisplaysRaiseTheMaximumToTheMinimum)
{
    // 90% of the usable 600 is 540, below the minimum of 600. The minimum wins, so the range stays
    // valid and collapses to a single width.
    const auto limits = limitsFor (display (800, 600, 600, 500), 1.0f);

    EXPECT_EQ (limits.minWidth, 600);
    EXPECT_EQ (limits.maxWidth, 600);
    EXPECT_EQ (limits.maxHeight, 325);
}

TEST (WindowSizing, TheDisplayIsTheOneHoldingTheWindowElseTheNearest)
{
    // The second display starts where the first ends, at x 1920, and reaches 4480. So 5000 lies
    // past the right edge and -500 before the left one, and both fall to the nearest display.
    const std::vector<Display> displays { display (1920, 1080, 1920, 1080), display (2560, 1440, 2560, 1440, 1920) };

    EXPECT_EQ (displayAt (displays, { 100, 100 })->totalArea.getWidth(), 1920);
    EXPECT_EQ (displayAt (displays, { 2000, 100 })->totalArea.getWidth(), 2560);
    EXPECT_EQ (displayAt (displays, { 5000, 100 })->totalArea.getWidth(), 2560);
    EXPECT_EQ (displayAt (displays, { -500, 100 })->totalArea.getWidth(), 1920);
    EXPECT_FALSE (displayAt ({}, { 0, 0 }).has_value());

    // A headless host: no display, the construction limits, the design size.
    EXPECT_EQ (sizeKeepingAspect (defaultWidth (std::nullopt), Limits {}), juce::Point<int> (1400, 760));
}

TEST_F (EditorTest, ChildrenScaleWithTheWindowAndTheGripKeepsItsCorner)
{
    editor->setWidthKeepingAspect (700);
    // The minimum depends on the display of the machine running the test, so 700 may be raised.
    ASSERT_EQ (editor->getWidth(), std::max (700, editor->minWidth));

    editor->setSize (2100, 1140);
    EXPECT_EQ (editor->plot.getTransform(), juce::AffineTransform::scale (1.5f));
    // The bounds stay in design coordinates; the 1.5 transform alone enlarges the plot.
    EXPECT_EQ (editor->plot.getBounds(), juce::Rectangle<int> (32, 130, 954, 598));
    EXPECT_EQ (editor->cornerHandle.getBounds(), juce::Rectangle<int> (2100 - 51, 1140 - 51, 51, 51));

    editor->setSize (700, 380);
    // The grip grows with the window, 34 * 1.5 = 51, but at half size it stays 34 instead of
    // shrinking to 17, so it can still be grabbed.
    EXPECT_EQ (editor->cornerHandle.getBounds(), juce::Rectangle<int> (700 - 34, 380 - 34, 34, 34));
}

TEST_F (EditorTest, DraggingTheGripResizesAndTheReleaseRemembersTheWidth)
{
    // Fixed, wide limits keep the machine's own display from clipping the drags below.
    editor->minWidth = 600;
    editor->maxWidth = 4000;
    editor->maxHeight = 3000;
    editor->setSize (1400, 760);

    const auto drag = [this] (int dx, int dy)
    {
        auto& grip = editor->cornerHandle;
        const juce::Point<float> start (10.0f, 10.0f);
        const auto press = mouseEventOn (grip, start, juce::ModifierKeys::leftButtonModifier);
        editor->mouseDown (press);

        // Derived from the press, so both events share the same button and starting point. The
        // position is relative to the grip as it stood before the resize.
        const auto moved = press.withNewPosition (start + juce::Point<float> (static_cast<float> (dx), static_cast<float> (dy)));
        editor->mouseDrag (moved);
        editor->mouseUp (moved);
    };

    // The sideways movement decides here: 1400 + 50 = 1450, whereas 10 down would ask for only
    // about 1418.
    drag (50, 10);
    EXPECT_EQ (editor->getWidth(), 1450);
    EXPECT_EQ (PluginSettings::settings.pluginWidth, 1450);

    drag (-10, -30);
    EXPECT_EQ (editor->getWidth(), 1440);
    EXPECT_EQ (PluginSettings::settings.pluginWidth, 1440);
    EXPECT_FALSE (editor->isResizing);

    drag (0, 0);
    EXPECT_EQ (PluginSettings::settings.pluginWidth, 1440);
}

// Only the primary button resizes: a middle-button drag on the grip leaves
// the window and the stored width alone.
TEST_F (EditorTest, OnlyAPrimaryDragOnTheGripResizes)
{
    editor->setSize (1400, 760);
    PluginSettings::settings.pluginWidth = 1400;

    auto& grip = editor->cornerHandle;
    const auto press = mouseEventOn (grip, { 10.0f, 10.0f }, juce::ModifierKeys::middleButtonModifier);
    editor->mouseDown (press);
    // A move of 100 right and 50 down, large enough that a resize would show.
    const auto moved = press.withNewPosition (juce::Point<float> (110.0f, 60.0f));
    editor->mouseDrag (moved);
    editor->mouseUp (moved);

    EXPECT_EQ (editor->getWidth(), 1400);
    EXPECT_FALSE (editor->isResizing);
    EXPECT_EQ (PluginSettings::settings.pluginWidth, 1400);
}

TEST_F (EditorTest, TheDeferredResizeRunsOnlyWhileTheEditorLives)
{
    // A first host scale with no stored width stores the current width.
    PluginSettings::settings.pluginWidth = -1;
    // Read before the scale arrives, because the posted resize may change the width.
    const auto openedWidth = editor->getWidth();
    editor->setScaleFactor (1.0f);
    pumpMessages();
    EXPECT_EQ (PluginSettings::settings.pluginWidth, openedWidth);
    EXPECT_EQ (editor->getWidth(), editor->defaultEditorWidth());

    // Closed before the posted resize runs: nothing is touched.
    PluginSettings::settings.pluginWidth = -1;
    editor->setScaleFactor (1.0f);
    // The processor must forget its active editor before the delete, or it would keep a dangling
    // pointer. The message loop then runs with the resize still queued.
    processor->editorBeingDeleted (editor);
    delete editor;
    editor = nullptr;

    pumpMessages();
    EXPECT_EQ (PluginSettings::settings.pluginWidth, -1);
}
