#pragma once

#include <juce_graphics/juce_graphics.h>

// The spectrum view's fixed grid: frequency and level lines with their
// labels, and the brighter 0 dB line.
namespace PlotGrid
{
void paint (juce::Graphics& g, int width, int height);
}
