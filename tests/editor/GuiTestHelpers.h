#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Renders a component (not on the desktop) into a transparent image at its
// own size, so drawing can be checked pixel by pixel.
inline juce::Image render (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

// Colours compared channel by channel. The colour channels allow for the
// rounding of premultiplied storage; alpha may be allowed more, for pixels
// that an anti-aliased edge covers only in part.
inline ::testing::AssertionResult coloursMatch (juce::Colour actual, juce::uint32 expected, int tolerance = 2,
                                                int alphaTolerance = 2)
{
    const juce::Colour wanted (expected);
    const auto near = [] (int a, int b, int limit)
    { return std::abs (a - b) <= limit; };

    if (near (actual.getAlpha(), wanted.getAlpha(), alphaTolerance) && near (actual.getRed(), wanted.getRed(), tolerance)
        && near (actual.getGreen(), wanted.getGreen(), tolerance) && near (actual.getBlue(), wanted.getBlue(), tolerance))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "got 0x" << actual.toDisplayString (true) << ", wanted 0x"
                                         << wanted.toDisplayString (true);
}

// A mouse event on a component, with the desktop's main pointer as source.
inline juce::MouseEvent mouseEventOn (juce::Component& component, juce::Point<float> position,
                                      juce::ModifierKeys mods, juce::Component* originator = nullptr)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, originator != nullptr ? originator : &component, now, position, now, 1, false };
}

// A press and release of a mouse button in the middle of a component.
inline void click (juce::Component& component, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto event = mouseEventOn (component, component.getLocalBounds().getCentre().toFloat(), mods);
    component.mouseDown (event);
    component.mouseUp (event);
}
