#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Angles shared by both knobs, in juce::Path arc convention (radians,
// clockwise, 0 at 12 o'clock).
namespace KnobGeometry
{
inline float proportion (const juce::Slider& slider)
{
    const auto range = slider.getRange();
    return static_cast<float> ((slider.getValue() - range.getStart()) / (range.getEnd() - range.getStart()));
}

// The value arc runs from -3pi/4 to +3pi/4.
inline float valueAngle (float p)
{
    return (1.5f * p - 0.75f) * juce::MathConstants<float>::pi;
}

// The pointer is built lying at 9 o'clock and turned by this angle; it stays
// slightly inside the arc's range, by more for thicker knobs.
inline float pointerAngle (float p, double thickness)
{
    const auto t = static_cast<float> (thickness / 300.0);
    return ((1.5f - 2.0f * t) * p - (0.25f - t)) * juce::MathConstants<float>::pi;
}

// A horizontal bar from x0 to x1 at height cx, turned by angle about (cx, cx).
inline juce::Path pointer (float x0, float x1, float cx, float lineWidth, float angle)
{
    juce::Path path;
    path.addLineSegment ({ x0, cx, x1, cx }, lineWidth);
    path.applyTransform (juce::AffineTransform::rotation (angle, cx, cx));
    return path;
}

inline juce::PathStrokeType stroke (float lineWidth)
{
    return { lineWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt };
}

// Black brightened by 0.3 keeps nothing of the black: the hovered body colour.
inline juce::Colour bodyColour (bool hovered, juce::uint8 alpha)
{
    return (hovered ? juce::Colours::black.brighter (0.3f) : juce::Colours::black).withAlpha (alpha);
}
} // namespace KnobGeometry
