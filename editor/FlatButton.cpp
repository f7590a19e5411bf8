#include "editor/FlatButton.h"

#include "editor/EditorColours.h"
#include "editor/FlatButtonLook.h"

FlatButton::FlatButton() : HoverButton<juce::Button> (juce::String()) {}

FlatButton::~FlatButton() = default;

void FlatButton::paintButton (juce::Graphics& g, bool, bool)
{
    FlatButtonLook::paint (g, *this, buttonFillOnColourId, getButtonText(), isHovered, cornerRadius, fontHeight);
}
