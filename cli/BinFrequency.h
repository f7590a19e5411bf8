#pragma once

#include "engine/TransformSize.h"

// Where a bin of the engine's grid at a sample rate lies in hertz, and back
// (fractional bins for frequencies between two).
inline double binToHz (double bin, double sampleRate)
{
    return bin * sampleRate / Quillmatch::analysisSizeAt (static_cast<int> (sampleRate));
}

inline double hzToBin (double hz, double sampleRate)
{
    return hz * Quillmatch::analysisSizeAt (static_cast<int> (sampleRate)) / sampleRate;
}
