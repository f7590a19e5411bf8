#pragma once

#include "engine/TransformSize.h"

#include <array>

namespace Quillmatch
{

// A long-term spectrum: the sum of per-window linear magnitudes and the number
// of windows summed. The average is magnitudes / blocksProcessed; a count of 0
// means the side is empty. sampleRate is the rate the bins stand for (bin k is
// k x sampleRate / fftSize Hz); 0 means the host rate, whatever it is (a side
// restored from a project that did not record its rate).
struct FrequencyResponse
{
    static constexpr int size = fftSize;

    std::array<float, size> magnitudes {};
    int blocksProcessed = 0;
    int sampleRate = 0;

    // The side is a curve (a house curve, a slope) rather than what a
    // recording sounds like: a shape without a level, so a correction it
    // takes part in keeps the source's level, and a window captured into it
    // replaces it.
    bool isCurve = false;

    void clear() noexcept
    {
        magnitudes.fill (0.0f);
        blocksProcessed = 0;
        sampleRate = 0;
        isCurve = false;
    }

    // The rate the bins stand for while the host runs at hostRate.
    int rateAt (int hostRate) const noexcept { return sampleRate != 0 ? sampleRate : hostRate; }
};

} // namespace Quillmatch
