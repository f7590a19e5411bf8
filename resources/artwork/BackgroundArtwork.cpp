// Draws the editor's background artwork at twice the design size and writes
// it as a PNG. usage: QuillmatchArtwork OUT.png OpenSans-Regular.ttf OpenSans-Semibold.ttf
//
// Every region is placed in design pixels (the 1400 x 760 layout the editor
// scales): the header with the stereo symbol and the title, the textured
// surround, the light panel, the plot well under the plot, the knob captions
// and the logo.

#include <juce_graphics/juce_graphics.h>

#include <iostream>

namespace
{
constexpr int designWidth = 1400;
constexpr int designHeight = 760;
// Doubles both dimensions: 1400 x 760 design pixels become an image of 2800 x 1520.
constexpr float imageScale = 2.0f;

// Gives nullptr when the file cannot be read, which main checks for before anything is drawn.
juce::Typeface::Ptr loadTypeface (const juce::File& file)
{
    juce::MemoryBlock data;

    if (! file.loadFileAsData (data))
        return nullptr;

    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

// Fine deterministic grain, so the surround does not look flat.
void drawSurround (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff4a4d4f));
    g.fillRect (0, 42, designWidth, designHeight - 42);

    // The seed is fixed, so each run scatters the same grain and the artwork can be regenerated
    // without changing.
    juce::Random random (1400760);

    for (int i = 0; i < 60000; ++i)
    {
        // nextFloat stays below 1, so x stays below 1400 and y runs from 42 to just under 760: no
        // grain is aimed at the header.
        const auto x = random.nextFloat() * designWidth;
        const auto y = 42.0f + random.nextFloat() * (designHeight - 42);
        const auto light = random.nextBool();
        // The specks are nearly transparent, white at alpha 10 of 255 or black at 12, so they
        // shift the grey only slightly even where several overlap.
        g.setColour (juce::Colour (light ? 0x0affffffu : 0x0c000000u));
        g.fillRect (x, y, 1.0f, 1.0f);
    }
}

void drawHeader (juce::Graphics& g, juce::Typeface::Ptr semiBold)
{
    g.setColour (juce::Colour (0xfff0f0f0));
    g.fillRect (0, 0, designWidth, 42);
    // A faint dark line on row 41, the last row of the 42-pixel header, separates it from the
    // surround.
    g.setColour (juce::Colour (0x1a000000));
    g.fillRect (0, 41, designWidth, 1);

    // Two overlapping rings: the stereo symbol under the Stereo In toggle.
    g.setColour (juce::Colour (0xff367d93));
    // The rings are 23 wide and start 13 apart, so they share a band 10 pixels wide.
    g.drawEllipse (14.0f, 9.0f, 23.0f, 23.0f, 2.2f);
    g.drawEllipse (27.0f, 9.0f, 23.0f, 23.0f, 2.2f);

    g.setColour (juce::Colour (0xff2b3033));
    g.setFont (juce::Font (semiBold).withHeight (20.0f).withExtraKerningFactor (0.28f));
    // The box runs from 583 to 817, which centres the title on 700, the middle of the 1400-pixel
    // layout.
    g.drawText ("QUILLMATCH", 583, 11, 234, 22, juce::Justification::centred, false);
}

void drawPanel (juce::Graphics& g)
{
    // The shadow is the panel's own shape moved 1 right and 2 down. It has to be drawn first: the
    // opaque panel then hides all of it but a thin edge at the right and bottom.
    g.setColour (juce::Colour (0x40000000));
    g.fillRoundedRectangle (17.0f, 60.0f, 1368.0f, 686.0f, 6.0f);
    g.setColour (juce::Colour (0xffd5d6d6));
    g.fillRoundedRectangle (16.0f, 58.0f, 1368.0f, 686.0f, 6.0f);

    g.setColour (juce::Colour (0xff1e1e1e));
    g.fillRect (32, 130, 954, 598);
}

// Centres the text on centreX in a box 160 wide that begins 3 above top: SMOOTH at 1050, 204 gets
// x 970 to 1130 and y 201 to 215. The font and colour are whatever the caller has set on g.
void drawCaption (juce::Graphics& g, const char* text, float centreX, float top)
{
    g.drawText (text, juce::Rectangle<float> (centreX - 80.0f, top - 3.0f, 160.0f, 14.0f), juce::Justification::centred, false);
}

void drawCaptions (juce::Graphics& g, juce::Typeface::Ptr semiBold)
{
    g.setFont (juce::Font (semiBold).withHeight (11.5f).withExtraKerningFactor (0.08f));
    g.setColour (juce::Colour (0xff505558));

    drawCaption (g, "SMOOTH", 1050.0f, 204.0f);
    drawCaption (g, "LOWS", 1140.0f, 204.0f);
    drawCaption (g, "HIGHS", 1230.0f, 204.0f);
    drawCaption (g, "AMOUNT", 1320.0f, 204.0f);
    drawCaption (g, "IR LENGTH", 1050.0f, 314.0f);
    drawCaption (g, "S.RATE", 1140.0f, 314.0f);
    drawCaption (g, "OUTPUT LEVEL", 1274.0f, 314.0f);
}

// A quill over a spectrum line, then the maker's name.
void drawLogo (juce::Graphics& g, juce::Typeface::Ptr regular, juce::Typeface::Ptr semiBold)
{
    const auto ink = juce::Colour (0xff3c4346);

    juce::Path quill;
    // Two curves make the feather: one up from the tip to 1092, 644, one back down to 1036, 708,
    // and closing the path joins that end to the tip.
    quill.startNewSubPath (1030.0f, 712.0f);
    quill.cubicTo (1046.0f, 690.0f, 1064.0f, 664.0f, 1092.0f, 644.0f);
    quill.cubicTo (1080.0f, 668.0f, 1064.0f, 690.0f, 1036.0f, 708.0f);
    quill.closeSubPath();
    g.setColour (ink);
    g.fillPath (quill);

    juce::Path spectrum;
    spectrum.startNewSubPath (1020.0f, 704.0f);

    // 41 points 2 pixels apart, from x 1020 to 1100. The wave fades as it goes: its height is 10
    // at the left and about 3 at the right, since exp (-1.2) is 0.30.
    for (int i = 0; i <= 40; ++i)
    {
        const auto x = 1020.0f + static_cast<float> (i) * 2.0f;
        const auto y = 700.0f - 10.0f * std::sin (static_cast<float> (i) * 0.31f) * std::exp (-static_cast<float> (i) * 0.03f);
        spectrum.lineTo (x, y);
    }

    // Stroked after the quill is filled, so the line stays visible where the two cross.
    g.setColour (juce::Colour (0xff367d93));
    g.strokePath (spectrum, juce::PathStrokeType (2.0f));

    g.setColour (ink);
    g.setFont (juce::Font (semiBold).withHeight (34.0f).withExtraKerningFactor (0.12f));
    g.drawText ("OSTREL", 1112, 646, 240, 40, juce::Justification::centredLeft, false);
    g.setFont (juce::Font (regular).withHeight (19.0f).withExtraKerningFactor (0.45f));
    g.drawText ("AUDIO", 1114, 684, 240, 26, juce::Justification::centredLeft, false);
}
} // namespace

int main (int argc, char* argv[])
{
    // The program's name counts as an argument, so three file names make four. Wrong usage exits
    // with 2, a file that cannot be read or written with 1.
    if (argc != 4)
    {
        std::cerr << "usage: QuillmatchArtwork OUT.png OpenSans-Regular.ttf OpenSans-Semibold.ttf\n";
        return 2;
    }

    const auto regular = loadTypeface (juce::File (argv[2]));
    const auto semiBold = loadTypeface (juce::File (argv[3]));

    if (regular == nullptr || semiBold == nullptr)
    {
        std::cerr << "cannot read the fonts\n";
        return 1;
    }

    juce::Image image (juce::Image::ARGB, static_cast<int> (designWidth * imageScale), static_cast<int> (designHeight * imageScale), true);
    {
        // The inner block ends the drawing context before the image is encoded, so all drawing has
        // reached the pixels by then.
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (imageScale));
        // Later calls paint over earlier ones: the panel must follow the surround, and the
        // captions and logo must follow the panel they sit on.
        drawSurround (g);
        drawHeader (g, semiBold);
        drawPanel (g);
        drawCaptions (g, semiBold);
        drawLogo (g, regular, semiBold);
    }

    const juce::File out (argv[1]);
    // A FileOutputStream opens an existing file at its end, so without the delete a new PNG would
    // be appended to the old one.
    out.deleteFile();
    juce::FileOutputStream stream (out);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }

    return 0;
}
