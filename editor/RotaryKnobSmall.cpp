#include "editor/RotaryKnobSmall.h"

#include "editor/KnobGeometry.h"

RotaryKnobSmall::RotaryKnobSmall()
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 70, 25);
    setRange (0.0, 1.0);
}

RotaryKnobSmall::~RotaryKnobSmall() = default;

void RotaryKnobSmall::mouseEnter (const juce::MouseEvent& event)
{
    isHovered = true;
    juce::Slider::mouseEnter (event);
    repaint();
}

void RotaryKnobSmall::mouseExit (const juce::MouseEvent& event)
{
    isHovered = false;
    juce::Slider::mouseExit (event);
    repaint();
}

void RotaryKnobSmall::mouseDown (const juce::MouseEvent& event)
{
    fineAdjustment.press (event);
    juce::Slider::mouseDown (event);
}

void RotaryKnobSmall::mouseDrag (const juce::MouseEvent& event)
{
    if (! fineAdjustment.drag (*this, event))
        juce::Slider::mouseDrag (event);
}

void RotaryKnobSmall::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    juce::Slider::mouseWheelMove (event, FineAdjustment::wheel (event, wheel));
}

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
