#include "editor/FlatButton.h"

#include "editor/EditorColours.h"
#include "editor/FlatButtonLook.h"
#include "editor/PrimaryPress.h"

FlatButton::FlatButton() : juce::Button ({}) {}

FlatButton::~FlatButton() = default;

void FlatButton::mouseEnter (const juce::MouseEvent& event)
{
    isHovered = true;
    juce::Button::mouseEnter (event);
}

void FlatButton::mouseExit (const juce::MouseEvent& event)
{
    isHovered = false;
    juce::Button::mouseExit (event);
}

void FlatButton::mouseDown (const juce::MouseEvent& event)
{
    primaryGesture = isPrimaryPress (event);

    if (primaryGesture)
        juce::Button::mouseDown (event);
}

void FlatButton::mouseDrag (const juce::MouseEvent& event)
{
    if (primaryGesture)
        juce::Button::mouseDrag (event);
}

void FlatButton::mouseUp (const juce::MouseEvent& event)
{
    if (primaryGesture)
        juce::Button::mouseUp (event);

    primaryGesture = false;
}

void FlatButton::paintButton (juce::Graphics& g, bool, bool)
{
    FlatButtonLook::paint (g, *this, buttonFillOnColourId, getButtonText(), isHovered, cornerRadius, fontHeight);
}
