#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's look: the shared colours, Open Sans SemiBold as the default
// typeface, and flatter standard button backgrounds. The framework resolves
// a font that names no typeface through the process's default look (the
// host's, shared by every plug-in in it), so the fonts this look hands out
// name the typeface themselves.
class CustomLookAndFeel : public juce::LookAndFeel_V4
{
public:
    CustomLookAndFeel();
    ~CustomLookAndFeel() override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getPopupMenuFont() override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPosition, juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;
};
