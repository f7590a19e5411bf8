#include "cli/PlotImage.h"

#include "plot/FrequencyPlot.h"

juce::MemoryBlock plotImagePng (Quillmatch::MatchingCore& engine, int width, int height)
{
    // Components and fonts need the GUI side of JUCE, though nothing is shown.
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::Image image;

    {
        FrequencyPlot plot;
        plot.controller = &engine;
        plot.setSize (width, height);
        image = plot.createComponentSnapshot (plot.getLocalBounds(), true, 1.0f);
    }

    juce::MemoryBlock png;
    juce::MemoryOutputStream stream (png, false);

    if (! juce::PNGImageFormat().writeImageToStream (image, stream))
        return {};

    stream.flush();
    return png;
}
