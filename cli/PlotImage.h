#pragma once

#include "engine/MatchingCore.h"

#include <juce_core/juce_core.h>

// Draws the plug-in's frequency plot of the engine (target, source and
// correction curve) as a PNG image, off screen: no display is needed. Empty
// when the image could not be encoded.
juce::MemoryBlock plotImagePng (Quillmatch::MatchingCore& engine, int width, int height);
