#include "editor/StereoButton.h"

#include "editor/ToggleAccessibility.h"

StereoButton::StereoButton() = default;

StereoButton::~StereoButton() = default;

void StereoButton::paintButton (juce::Graphics& g, bool, bool)
{
    if (! getToggleState())
        g.fillAll (juce::Colour (0x99f0f0f0));
}

std::unique_ptr<juce::AccessibilityHandler> StereoButton::createAccessibilityHandler()
{
    return createToggleAccessibility (*this, accessibleValue);
}
