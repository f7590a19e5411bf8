#include "EditorFixture.h"

#include "plot/EmbeddedFonts.h"

#include <cmath>
#include <set>
#include <string>

namespace
{
// Snapshots go beside the test binary for a person to look at.
void keep (const juce::Image& image, const char* name)
{
    const auto folder = juce::File (QUILLMATCH_ARTEFACT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
}

// A pink-ish target and a brighter, tilted source, as after two captures.
void populate (MarlowickAudioProcessor& processor)
{
    auto& engine = processor.spectrumController;
    auto target = engine.sideCopy (Quillmatch::Side::target);
    auto source = engine.sideCopy (Quillmatch::Side::source);

    for (int bin = 1; bin < 16384; ++bin)
    {
        const auto k = static_cast<float> (std::min (bin, 16384 - bin));
        target.magnitudes[static_cast<size_t> (bin)] = 4.0f * 0.05f / std::sqrt (k) * (1.0f + 0.3f * std::sin (k * 0.01f));
        source.magnitudes[static_cast<size_t> (bin)] = 4.0f * 0.02f / std::pow (k, 0.3f);
    }

    target.blocksProcessed = 4;
    source.blocksProcessed = 4;

    {
        const auto turns = engine.holdTurns();
        engine.replaceSide (Quillmatch::Side::target, std::move (target));
        engine.replaceSide (Quillmatch::Side::source, std::move (source));
    }

    engine.recompute();
}
} // namespace

TEST_F (EditorTest, SnapshotsShowTheArtworkUnderTheLayout)
{
    editor->setSize (1400, 760);
    const auto idle = editor->createComponentSnapshot (editor->getLocalBounds());
    keep (idle, "editor-default.png");

    EXPECT_TRUE (editor->backgroundImage.isValid());
    EXPECT_EQ (editor->backgroundImage.getWidth(), 2800);
    EXPECT_EQ (editor->backgroundImage.getHeight(), 1520);

    // Header, panel and plot well of the artwork; the buttons over them.
    EXPECT_TRUE (coloursMatch (idle.getPixelAt (400, 20), 0xfff0f0f0, 4));
    EXPECT_TRUE (coloursMatch (idle.getPixelAt (1000, 700), 0xffd5d6d6, 6));
    EXPECT_TRUE (coloursMatch (idle.getPixelAt (500, 400), 0xff1f1f1f, 4));
    EXPECT_TRUE (coloursMatch (idle.getPixelAt (40, 80), 0xff357ec2, 4));
    EXPECT_TRUE (coloursMatch (idle.getPixelAt (855, 80), 0xffe58f2d, 4));

    populate (*processor);
    editor->plot.hoverX = 509;
    const auto populated = editor->createComponentSnapshot (editor->getLocalBounds());
    keep (populated, "editor-populated.png");

    // The curves now cross the plot well.
    auto lit = 0;
    for (int y = 140; y < 720; ++y)
        if (populated.getPixelAt (600, y) != idle.getPixelAt (600, y))
            ++lit;

    EXPECT_GT (lit, 3);
}

namespace
{
// A software renderer that notes the typeface of every glyph it draws, as the
// framework resolves it at that moment.
class TypefaceRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
    {
        used.insert (nameOf (getFont().getTypefacePtr()));
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
    }

    static std::string nameOf (const juce::Typeface::Ptr& typeface)
    {
        return (typeface->getName() + " " + typeface->getStyle()).toStdString();
    }

    std::set<std::string> used;
};
} // namespace

// Every text of the window is drawn in the embedded Open Sans: the plot's
// axis labels and read-out, the window menu and the tooltips in SemiBold, the labels in
// Regular, while the process's default look (the host's) stays its own.
TEST_F (EditorTest, EveryTextIsDrawnInTheEmbeddedTypefaces)
{
    const auto semiBold = TypefaceRecorder::nameOf (EmbeddedFonts::semiBold());
    const auto regular = TypefaceRecorder::nameOf (EmbeddedFonts::regular());
    populate (*processor);
    editor->plot.hoverX = 509;
    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);

    TypefaceRecorder plot (image);
    {
        juce::Graphics g (plot);
        editor->plot.paintEntireComponent (g, true);
    }
    EXPECT_EQ (plot.used, std::set<std::string> { semiBold });

    TypefaceRecorder window (image);
    {
        juce::Graphics g (window);
        editor->paintEntireComponent (g, true);
    }
    EXPECT_EQ (window.used, (std::set<std::string> { semiBold, regular }));

    TypefaceRecorder menu (image);
    {
        juce::Graphics g (menu);
        editor->lookAndFeel.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, true, false, false, false, "Reset UI Size", {}, nullptr, nullptr);
    }
    EXPECT_EQ (menu.used, std::set<std::string> { semiBold });

    TypefaceRecorder tooltip (image);
    {
        juce::Graphics g (tooltip);
        editor->lookAndFeel.drawTooltip (g, editor->highsKnob.getTooltip(), 300, 24);
    }
    EXPECT_EQ (tooltip.used, std::set<std::string> { semiBold });

    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), &editor->lookAndFeel);
}

// The settings panel at two window widths: it stands in the free part of the
// right-hand column, clear of every other control and of the warnings, and
// each of its nine settings scales with the window and draws its caption and
// value inside its own bounds.
TEST_F (EditorTest, TheSettingsPanelScalesWithTheWindowClearOfEveryOtherControl)
{
    const auto stereo = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (processor->setBusesLayout ({ { stereo, stereo }, { stereo } }));
    auto& panel = editor->settingsPanel;
    panel.refresh();
    ASSERT_EQ (panel.chips().size(), 9u);

    for (int index = 0; index < editor->getNumChildComponents(); ++index)
    {
        const auto* child = editor->getChildComponent (index);

        if (child != &panel && child != &editor->cornerHandle)
        {
            EXPECT_FALSE (child->getBounds().intersects (panel.getBounds())) << child->getName() << " " << child->getTitle();
        }
    }

    std::vector<juce::Rectangle<float>> atFullSize;

    for (const auto width : { 1400, 900 })
    {
        SCOPED_TRACE (width);
        editor->setSize (width, static_cast<int> (std::lround (width / 1.8421052631578947)));
        const auto scale = static_cast<float> (width) / 1400.0f;
        const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
        const auto area = editor->getLocalArea (&panel, panel.getLocalBounds());
        keep (snapshot.getClippedImage (area.expanded (8)), width == 1400 ? "panel-1400.png" : "panel-900.png");

        for (size_t at = 0; at < panel.chips().size(); ++at)
        {
            const auto& chip = *panel.chips()[at];
            const auto bounds = editor->getLocalArea (&chip, chip.getLocalBounds()).toFloat();

            if (width == 1400)
                atFullSize.push_back (bounds);
            else
                EXPECT_NEAR (bounds.getWidth(), atFullSize[at].getWidth() * scale, 2.0f) << chip.getTitle();

            // The caption's and the value's ink: pixels darker than the
            // chip's fill, in its upper and in its lower half.
            const auto inner = bounds.toNearestInt().reduced (3);
            const auto fill = snapshot.getPixelAt (inner.getX(), inner.getY()).getBrightness();
            const auto inkedIn = [&] (int top, int bottom)
            {
                auto inked = 0;

                for (int y = top; y < bottom; ++y)
                    for (int x = inner.getX(); x < inner.getRight(); ++x)
                        if (snapshot.getPixelAt (x, y).getBrightness() < fill - 0.15f)
                            ++inked;

                return inked;
            };

            EXPECT_GT (inkedIn (inner.getY(), inner.getCentreY()), 5) << chip.getTitle() << ": no caption";
            EXPECT_GT (inkedIn (inner.getCentreY(), inner.getBottom()), 5) << chip.getTitle() << ": no value";
        }
    }
}
