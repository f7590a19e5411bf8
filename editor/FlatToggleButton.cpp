#include "editor/FlatToggleButton.h"

#include "editor/EditorColours.h"
#include "editor/FlatButtonLook.h"

FlatToggleButton::FlatToggleButton() : juce::ToggleButton ("-") {}

FlatToggleButton::~FlatToggleButton() = default;

void FlatToggleButton::mouseEnter (const juce::MouseEvent& event)
{
    isHovered = true;
    juce::ToggleButton::mouseEnter (event);
}

void FlatToggleButton::mouseExit (const juce::MouseEvent& event)
{
    isHovered = false;
    juce::ToggleButton::mouseExit (event);
}

void FlatToggleButton::mouseUp (const juce::MouseEvent& event)
{
    if (! FlatButtonLook::isRightButtonRelease (event))
        juce::ToggleButton::mouseUp (event);
}

void FlatToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto on = getToggleState();
    FlatButtonLook::paint (g, *this, on ? buttonFillOnColourId : buttonFillOffColourId, on ? onText : offText,
                           isHovered, cornerRadius, fontHeight);
}
