#pragma once

#include "engine/SpectrumController.h"

#include <juce_core/juce_core.h>

// Draws the plug-in's frequency plot of the engine (target, source and
// correction curve) into a PNG file, off screen: no display is needed.
bool writePlotImage (Quillmatch::SpectrumController& engine, const juce::File& file, int width, int height);
