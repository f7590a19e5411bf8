#include "cli/PlotImage.h"

#include "editor/FrequencyPlot.h"

bool writePlotImage (Quillmatch::SpectrumController& engine, const juce::File& file, int width, int height)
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

    juce::FileOutputStream stream (file);

    if (! stream.openedOk() || ! stream.setPosition (0) || stream.truncate().failed())
        return false;

    if (! juce::PNGImageFormat().writeImageToStream (image, stream))
        return false;

    stream.flush();
    return stream.getStatus().wasOk();
}
