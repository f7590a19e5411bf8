#include "editor/FlatToggleButton.h"

#include "editor/ToggleAccessibility.h"

#include "editor/EditorColours.h"
#include "editor/FlatButtonLook.h"
#include "editor/PrimaryPress.h"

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

void FlatToggleButton::mouseDown (const juce::MouseEvent& event)
{
    primaryGesture = isPrimaryPress (event);

    if (primaryGesture)
        juce::ToggleButton::mouseDown (event);
}

void FlatToggleButton::mouseDrag (const juce::MouseEvent& event)
{
    if (primaryGesture)
        juce::ToggleButton::mouseDrag (event);
}

void FlatToggleButton::mouseUp (const juce::MouseEvent& event)
{
    if (primaryGesture)
        juce::ToggleButton::mouseUp (event);

    primaryGesture = false;
}

void FlatToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto on = getToggleState();
    FlatButtonLook::paint (g, *this, on ? buttonFillOnColourId : buttonFillOffColourId, on ? onText : offText,
                           isHovered, cornerRadius, fontHeight);
}

std::unique_ptr<juce::AccessibilityHandler> FlatToggleButton::createAccessibilityHandler()
{
    return createToggleAccessibility (*this, accessibleValue);
}
