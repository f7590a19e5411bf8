/*
 * Sets the editor's default colours and typeface, and paints its button backgrounds and tooltips.
 * A tooltip takes two steps: getTooltipBounds() gives its size and position, then drawTooltip()
 * paints it at the size it is given. Both go through layoutTooltip(), so the text breaks into the
 * same lines when measured and when drawn.
 */
#include "editor/CustomLookAndFeel.h"

#include "editor/EditorColours.h"
#include "plot/EmbeddedFonts.h"

namespace
{
// The framework's tooltip layout, in the editor's typeface.
juce::TextLayout layoutTooltip (const juce::String& text, juce::Colour colour)
{
    constexpr float fontHeight = 13.0f;
    constexpr float maximumWidth = 400.0f;

    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::centred);
    attributed.append (text, EmbeddedFonts::semiBoldFont (fontHeight), colour);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (attributed, maximumWidth);
    return layout;
}
} // namespace

CustomLookAndFeel::CustomLookAndFeel()
{
    setColour (juce::Slider::trackColourId, ColourTrackHighlight);
    setColour (juce::Slider::backgroundColourId, ColourTrackBackground);
    setColour (juce::Slider::thumbColourId, juce::Colour (0xb2000000));
    setColour (buttonFillOnColourId, ColourButton.withAlpha (0.7f));
    setColour (buttonFillOffColourId, ColourButton.withAlpha (0.55f));
    setColour (buttonTextColourId, ColourNearWhite);
    setDefaultSansSerifTypeface (EmbeddedFonts::semiBold());
}

CustomLookAndFeel::~CustomLookAndFeel() = default;

void CustomLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Keyboard focus, in the button or a child of it, shows as stronger saturation; disabling
    // halves the alpha, so a 0.7 fill drops to 0.35.
    auto base = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                    .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

    if (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown)
        base = base.contrasting (shouldDrawButtonAsDown ? 0.2f : 0.05f);

    const auto bounds = button.getLocalBounds().toFloat();
    g.setColour (base);
    // The half-pixel inset turns an 80 by 24 button into a 79 by 23 fill; the clamp keeps a
    // zero-sized button from giving a negative size.
    g.fillRoundedRectangle (0.5f, 0.5f, std::max (bounds.getWidth() - 1.0f, 0.0f), std::max (bounds.getHeight() - 1.0f, 0.0f), 2.0f);
}

juce::Font CustomLookAndFeel::getPopupMenuFont()
{
    // The explicit base class call supplies the height; an unqualified one would recurse without
    // end.
    return EmbeddedFonts::semiBoldFont (LookAndFeel_V4::getPopupMenuFont().getHeight());
}

juce::Rectangle<int> CustomLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPosition, juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltip (tipText, juce::Colours::black);
    const auto width = static_cast<int> (layout.getWidth() + 14.0f);
    const auto height = static_cast<int> (layout.getHeight() + 6.0f);

    // The tip opens towards the parent's centre: in a parent spanning 0 to 1000, a 100 wide tip
    // starts at 688 for x = 800 and at 324 for x = 300.
    return juce::Rectangle<int> (screenPosition.x > parentArea.getCentreX() ? screenPosition.x - (width + 12) : screenPosition.x + 24,
                                 screenPosition.y > parentArea.getCentreY() ? screenPosition.y - (height + 6) : screenPosition.y + 6, width, height)
        .constrainedWithin (parentArea);
}

void CustomLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto bounds = juce::Rectangle<int> (width, height).toFloat();
    constexpr float cornerSize = 5.0f;

    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, cornerSize);
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    // The 1-pixel line is centred on its path, so half a pixel of inset keeps it inside the
    // bounds.
    g.drawRoundedRectangle (bounds.reduced (0.5f, 0.5f), cornerSize, 1.0f);
    layoutTooltip (text, findColour (juce::TooltipWindow::textColourId)).draw (g, bounds);
}
