#include "editor/FlatToggleButton.h"

#include "editor/ToggleAccessibility.h"

#include "editor/EditorColours.h"
#include "editor/FlatButtonLook.h"

FlatToggleButton::FlatToggleButton() : HoverButton<juce::ToggleButton> ("-") {}

FlatToggleButton::~FlatToggleButton() = default;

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
