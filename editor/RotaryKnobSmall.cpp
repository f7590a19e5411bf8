#include "editor/RotaryKnobSmall.h"

#include "editor/KnobGeometry.h"

RotaryKnobSmall::RotaryKnobSmall() = default;

RotaryKnobSmall::~RotaryKnobSmall() = default;

void RotaryKnobSmall::paint (juce::Graphics& g)
{
    using namespace KnobGeometry;

    const auto lineWidth = static_cast<float> (thickness);
    const auto cx = static_cast<float> (getWidth()) * 0.5f;
    const auto radius = cx - 0.5f * lineWidth - 1.0f;
    const auto x0 = cx - radius;

    g.setColour (bodyColour (isHovered, 0x80));
    g.fillPath (pointer (x0 - 0.5f * lineWidth + lineWidth / 100.0f, x0 + 10.0f, cx, lineWidth,
                         pointerAngle (proportion (*this), thickness)));

    juce::Path ring;
    ring.addEllipse (cx - radius, cx - radius, 2.0f * radius, 2.0f * radius);
    g.strokePath (ring, stroke (lineWidth));
}
