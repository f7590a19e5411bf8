#include "editor/FlatButtonLook.h"

#include "editor/EditorColours.h"
#include "plot/EmbeddedFonts.h"

namespace FlatButtonLook
{
void paint (juce::Graphics& g, juce::Button& button, int fillColourId, const juce::String& caption,
            bool hovered, int cornerRadius, int fontHeight)
{
    const auto width = button.getWidth();
    const auto height = button.getHeight();

    const auto fill = button.findColour (fillColourId);
    g.setColour (hovered ? fill.brighter (0.15f) : fill);
    g.fillRoundedRectangle (1.0f, 1.0f, static_cast<float> (width - 2), static_cast<float> (height - 2),
                            static_cast<float> (cornerRadius));

    const auto text = button.findColour (buttonTextColourId);
    g.setColour (hovered ? text.brighter (0.3f) : text);
    g.setFont (EmbeddedFonts::regularFont (static_cast<float> (fontHeight)));
    g.drawText (caption.toUpperCase(), 0, 0, width, height, juce::Justification::centred, true);
}
} // namespace FlatButtonLook
