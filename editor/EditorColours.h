#pragma once

#include <juce_graphics/juce_graphics.h>

// Colour IDs the flat buttons look up (their own colour first, else the
// look-and-feel's), and the shared palette.
enum EditorColourIds
{
    buttonFillOnColourId = 0x200001,
    buttonFillOffColourId = 0x200002,
    buttonTextColourId = 0x200003
};

inline const juce::Colour ColourTrackHighlight { 0xff67a3ce };
inline const juce::Colour ColourTrackBackground { 0xa82e495c };
inline const juce::Colour ColourButton { 0xff171d1f };
inline const juce::Colour ColourNearWhite { 0xfff0f0f0 };

inline const juce::Colour ColourTarget { 0xff357ec2 };
inline const juce::Colour ColourSource { 0xffe58f2d };
