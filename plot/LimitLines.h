#pragma once

#include <juce_graphics/juce_graphics.h>

// Where Max Boost and Max Cut bound the correction: a faint dashed line at
// each bound that is set (a ceiling above 1, a floor below it, as linear
// gains), across the spectrum view, so a flat top or bottom of the curve
// reads as the limit it is.
namespace LimitLines
{
void paint (juce::Graphics& g, float ceiling, float floor, int width, int height);
}
