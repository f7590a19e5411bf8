#include "editor/RotaryKnobOstrel.h"

#include "editor/EditorColours.h"
#include "editor/KnobGeometry.h"

RotaryKnobOstrel::RotaryKnobOstrel() = default;

RotaryKnobOstrel::~RotaryKnobOstrel() = default;

void RotaryKnobOstrel::paint (juce::Graphics& g)
{
    using namespace KnobGeometry;
    constexpr auto pi = juce::MathConstants<float>::pi;

    const auto lineWidth = static_cast<float> (thickness);
    const auto width = getWidth();
    const auto cx = static_cast<float> (width) * 0.5f;
    const auto radius = static_cast<float> (width / 2) - 0.5f * lineWidth - 1.0f;
    const auto p = proportion (*this);
    const auto a = valueAngle (p);

    juce::Path remaining;
    remaining.addCentredArc (cx, cx, radius, radius, 0.0f, a, 0.75f * pi, true);
    g.setColour (juce::Colour (isHovered ? 0x386fa2b2u : 0x386199abu));
    g.strokePath (remaining, stroke (lineWidth));

    juce::Path value;
    value.addCentredArc (cx, cx, radius, radius, 0.0f, -0.75f * pi, a, true);
    g.setColour (isHovered ? ColourTrackHighlight.brighter (0.1f) : ColourTrackHighlight);
    g.strokePath (value, stroke (lineWidth));

    const auto body = bodyColour (isHovered, 0xb2);
    const auto ringRadius = radius - 4.0f * lineWidth;
    juce::Path ring;
    ring.addEllipse (cx - ringRadius, cx - ringRadius, 2.0f * ringRadius, 2.0f * ringRadius);
    g.setColour (body);
    g.strokePath (ring, stroke (lineWidth));

    const auto x0 = cx - ringRadius;
    g.fillPath (pointer (x0 + 0.5f * lineWidth + lineWidth / 100.0f, x0 + 18.0f, cx, lineWidth, pointerAngle (p, thickness)));
}

void RotaryKnobOstrel::resized()
{
    juce::Slider::resized();
    setMouseDragSensitivity (std::max (2 * getHeight(), 100));
}
