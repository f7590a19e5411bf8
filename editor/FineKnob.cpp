#include "editor/FineKnob.h"

FineKnob::FineKnob()
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 70, 25);
    setRange (0.0, 1.0);
}

FineKnob::~FineKnob() = default;

void FineKnob::mouseEnter (const juce::MouseEvent& event)
{
    isHovered = true;
    juce::Slider::mouseEnter (event);
    repaint();
}

void FineKnob::mouseExit (const juce::MouseEvent& event)
{
    isHovered = false;
    juce::Slider::mouseExit (event);
    repaint();
}

void FineKnob::mouseDown (const juce::MouseEvent& event)
{
    fineAdjustment.press (event);
    juce::Slider::mouseDown (event);
}

void FineKnob::mouseDrag (const juce::MouseEvent& event)
{
    if (! fineAdjustment.drag (*this, event))
        juce::Slider::mouseDrag (event);
}

void FineKnob::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    juce::Slider::mouseWheelMove (event, FineAdjustment::wheel (event, wheel));
}
