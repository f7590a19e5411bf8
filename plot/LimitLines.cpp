/*
 * Draws each usable gain bound as a dashed line at its decibel level.
 */
#include "plot/LimitLines.h"

#include "plot/PlotScale.h"

#include <cmath>

namespace LimitLines
{
namespace
{
constexpr juce::uint32 lineColour = 0x4dffffff;

void line (juce::Graphics& g, float gain, int width, int height)
{
    // A gain of 2 is about 6.02 dB, so in a height of 600 it lies near y 70, above the 0 dB line
    // at 100.
    const auto y = PlotScale::yForLevel (20.0f * std::log10 (gain), height);
    const float dashes[] = { 3.0f, 5.0f };
    g.drawDashedLine ({ 0.0f, y, static_cast<float> (width), y }, dashes, 2, 1.0f);
}
} // namespace

void paint (juce::Graphics& g, float ceiling, float floor, int width, int height)
{
    g.setColour (juce::Colour (lineColour));

    if (std::isfinite (ceiling) && ceiling > 0.0f)
        line (g, ceiling, width, height);

    if (floor > 0.0f && std::isfinite (floor))
        line (g, floor, width, height);
}
} // namespace LimitLines
