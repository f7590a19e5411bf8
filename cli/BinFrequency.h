#pragma once

#include "engine/SpectrumController.h"

// Where a bin of the engine's transform lies in hertz at a sample rate, and
// back (fractional bins for frequencies between two).
inline double binToHz (double bin, double sampleRate)
{
    return bin * sampleRate / Quillmatch::SpectrumController::fftSize;
}

inline double hzToBin (double hz, double sampleRate)
{
    return hz * Quillmatch::SpectrumController::fftSize / sampleRate;
}
