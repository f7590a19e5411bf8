#pragma once

#include "engine/TransformSize.h"

#include <cstddef>
#include <vector>

namespace Quillmatch
{

// A long-term spectrum: the sum of per-window linear magnitudes and the number
// of windows summed. The average is magnitudes / blocksProcessed; a count of 0
// means the side is empty. sampleRate is the rate the bins stand for (bin k is
// k x sampleRate / size() Hz); 0 means the host rate, whatever it is (a side
// restored from a project that did not record its rate). The bins are those
// of the analysis at that rate, or 16384 for a side from a project or file
// that kept no more.
//
// The magnitudes are scaled so that the same sound gives the same values on
// any grid at one rate: a finer grid's bin holds less of a noise's power, and
// its analysis makes up for it.
struct FrequencyResponse
{
    std::vector<float> magnitudes = std::vector<float> (static_cast<std::size_t> (fftSize), 0.0f);
    int blocksProcessed = 0;
    int sampleRate = 0;

    // The side is a curve (a house curve, a slope) rather than what a
    // recording sounds like: a shape without a level, so a correction it
    // takes part in keeps the source's level, and a window captured into it
    // replaces it.
    bool isCurve = false;

    int size() const noexcept { return static_cast<int> (magnitudes.size()); }

    // Empties the side onto a grid of bins (16384 unless told).
    void clear (int bins = fftSize)
    {
        magnitudes.assign (static_cast<std::size_t> (bins), 0.0f);
        blocksProcessed = 0;
        sampleRate = 0;
        isCurve = false;
    }

    // The rate the bins stand for while the host runs at hostRate.
    int rateAt (int hostRate) const noexcept { return sampleRate != 0 ? sampleRate : hostRate; }
};

} // namespace Quillmatch
