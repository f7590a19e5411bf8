#include "editor/StereoButton.h"

StereoButton::StereoButton() = default;

StereoButton::~StereoButton() = default;

void StereoButton::paintButton (juce::Graphics& g, bool, bool)
{
    if (! getToggleState())
        g.fillAll (juce::Colour (0x99f0f0f0));
}
