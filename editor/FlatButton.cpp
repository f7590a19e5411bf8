#include "editor/FlatButton.h"

#include "editor/EditorColours.h"
#include "editor/FlatButtonLook.h"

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

void FlatButton::mouseUp (const juce::MouseEvent& event)
{
    if (! FlatButtonLook::isRightButtonRelease (event))
        juce::Button::mouseUp (event);
}

void FlatButton::paintButton (juce::Graphics& g, bool, bool)
{
    FlatButtonLook::paint (g, *this, buttonFillOnColourId, getButtonText(), isHovered, cornerRadius, fontHeight);
}
