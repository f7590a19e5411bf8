#pragma once

#include "files/ExportFormat.h"

namespace Quillmatch
{
class MatchingCore;
}

// An export as the window writes it: the file in its format, and a
// convolver configuration's response beside it, each whole or not at all.
struct WrittenExport
{
    bool written = false;

    // What was written ("EqualizerAPO parametric EQ, 10 bands, fit within
    // 0.75 dB RMS ..."), or why nothing was.
    juce::String description;
    juce::String failure;
};

// The correction the engine holds now, exported to file; a response that
// would clip in 24 bits is written as 32-bit float, as the left click's
// export writes it.
WrittenExport writeExport (ExportFormat format, Quillmatch::MatchingCore& engine, const juce::File& file, int numBands);
