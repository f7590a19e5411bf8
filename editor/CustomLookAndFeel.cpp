#include "editor/CustomLookAndFeel.h"

#include "editor/EditorColours.h"
#include "editor/EmbeddedFonts.h"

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
    auto base = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                    .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

    if (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown)
        base = base.contrasting (shouldDrawButtonAsDown ? 0.2f : 0.05f);

    const auto bounds = button.getLocalBounds().toFloat();
    g.setColour (base);
    g.fillRoundedRectangle (0.5f, 0.5f, std::max (bounds.getWidth() - 1.0f, 0.0f), std::max (bounds.getHeight() - 1.0f, 0.0f), 2.0f);
}

juce::Font CustomLookAndFeel::getPopupMenuFont()
{
    return EmbeddedFonts::semiBoldFont (LookAndFeel_V4::getPopupMenuFont().getHeight());
}
