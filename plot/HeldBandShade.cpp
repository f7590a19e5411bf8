/*
 * Turns each positive edge of the band into a pixel column and hands shade the span to tint. The
 * two sides are independent: above runs from its edge to the right border, below from the left
 * border to its edge. A side whose edge clamps to its own border leaves an empty span, and shade
 * then draws nothing, neither line nor caption.
 */
#include "plot/HeldBandShade.h"

#include "plot/PlotScale.h"

#include <algorithm>

namespace HeldBandShade
{
namespace
{
constexpr juce::uint32 shadeColour = 0x14ffffff;
constexpr juce::uint32 edgeColour = 0x40ffffff;
constexpr juce::uint32 captionColour = 0x80ffffff;
constexpr int captionWidth = 44;

void shade (juce::Graphics& g, int from, int to, int edge, int height, juce::Justification side)
{
    if (to <= from)
        return;

    g.setColour (juce::Colour (shadeColour));
    g.fillRect (from, 0, to - from, height);
    g.setColour (juce::Colour (edgeColour));
    g.fillRect (edge, 0, 1, height);

    // The caption sits just inside the held part, under the top edge, when
    // there is room for it.
    if (to - from >= captionWidth)
    {
        g.setColour (juce::Colour (captionColour));
        const auto left = side == juce::Justification::left ? edge + 4 : edge - 4 - captionWidth;
        g.drawText ("HELD", left, 28, captionWidth, 16, side, false);
    }
}
} // namespace

void paint (juce::Graphics& g, const Quillmatch::HeldBand& band, int width, int height)
{
    using namespace PlotScale;

    if (band.aboveHz > 0.0f)
    {
        const auto edge = std::clamp (xForFrequency (band.aboveHz, width), 0, width);
        shade (g, edge, width, std::min (edge, width - 1), height, juce::Justification::left);
    }

    if (band.belowHz > 0.0f)
    {
        const auto edge = std::clamp (xForFrequency (band.belowHz, width), 0, width);
        // The span stops short of edge, so the line goes on edge - 1, the last tinted column.
        shade (g, 0, edge, std::max (edge - 1, 0), height, juce::Justification::right);
    }
}
} // namespace HeldBandShade
