#pragma once

#include "engine/EngineSnapshot.h"

#include <juce_core/juce_core.h>

// The correction curve in dB at the standard 1/3-octave centres from 20 Hz
// to 20 kHz (those below the host rate's Nyquist frequency), one per line.
juce::String curveReport (const Quillmatch::EngineSnapshot& snapshot);
