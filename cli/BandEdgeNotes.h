#pragma once

#include "engine/BandEdges.h"

#include <juce_core/juce_core.h>

// Where the correction held its edge value, in the run's own words: "The
// target ends at 16.4 kHz (a low-pass, as an encoder's): the correction
// holds its value above it", and the same for a side that starts above its
// lowest bins. Nothing when it held nowhere.
juce::StringArray bandEdgeNotes (const Quillmatch::BandEdgesFound& edges);
