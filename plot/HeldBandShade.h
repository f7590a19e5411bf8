#pragma once

#include "engine/BandEdges.h"

#include <juce_graphics/juce_graphics.h>

// Where the correction holds its edge value rather than following the sides
// (past where a side's content ends): a faint shade over that part of the
// spectrum view, a line at the edge and "HELD" at its top, so the flat part
// of the curve reads as held, not as measured.
namespace HeldBandShade
{
void paint (juce::Graphics& g, const Quillmatch::HeldBand& band, int width, int height);
}
