#include "plot/PlotGrid.h"

#include "plot/PlotScale.h"

namespace PlotGrid
{
void paint (juce::Graphics& g, int width, int height)
{
    using namespace PlotScale;

    const auto u = zeroDbY (height);
    const int frequencyLines[] = { x100Hz (width), x1kHz (width), x10kHz (width) };

    g.setColour (juce::Colour (0x1affffff));

    for (auto x : frequencyLines)
        g.fillRect (x, 0, 1, height);

    for (int line = 2; line <= 5; ++line)
        g.fillRect (0, line * u, width, 1);

    const auto bottomLeft = juce::Justification::bottomLeft;
    const auto labelTop = height - 25;
    g.drawText ("30Hz", 5, labelTop, 100, 20, bottomLeft, false);
    g.drawText ("100Hz", frequencyLines[0] + 5, labelTop, 100, 20, bottomLeft, false);
    g.drawText ("1KHz", frequencyLines[1] + 5, labelTop, 100, 20, bottomLeft, false);
    g.drawText ("10KHz", frequencyLines[2] + 5, labelTop, 100, 20, bottomLeft, false);
    g.drawText ("22KHz", width - 105, labelTop, 100, 20, juce::Justification::bottomRight, false);

    const char* const levelLabels[] = { "0dB", "-20dB", "-40dB", "-60dB", "-80dB" };

    for (int line = 1; line <= 5; ++line)
    {
        const auto top = static_cast<int> (static_cast<float> (line * height) / 6.0f - 25.0f);
        g.drawText (levelLabels[line - 1], 5, top, 100, 20, bottomLeft, false);
    }

    g.setColour (juce::Colour (0x33ffffff));
    g.fillRect (0, u, width, 1);
}
} // namespace PlotGrid
