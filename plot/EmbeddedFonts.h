#pragma once

#include <juce_graphics/juce_graphics.h>

// The two typefaces compiled into the plug-in, created once per process from
// the embedded font data.
namespace EmbeddedFonts
{
juce::Typeface::Ptr regular();
juce::Typeface::Ptr semiBold();

juce::Font regularFont (float height);
juce::Font semiBoldFont (float height);

// The height of a font that names no height (the framework's default).
inline constexpr float defaultHeight = 14.0f;
} // namespace EmbeddedFonts
