/*
 * Fills the half of a 30 by 30 component below its bottom-left to top-right diagonal with one
 * colour, leaving the other half unpainted.
 */
#include "editor/CornerHandleOstrel.h"

CornerHandleOstrel::CornerHandleOstrel()
{
    setSize (30, 30);
}

CornerHandleOstrel::~CornerHandleOstrel() = default;

void CornerHandleOstrel::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());

    juce::Path triangle;
    triangle.addTriangle (0.0f, height, width, 0.0f, width, height);
    g.setColour (colour);
    g.fillPath (triangle);
}

void CornerHandleOstrel::resized()
{
    repaint();
}
