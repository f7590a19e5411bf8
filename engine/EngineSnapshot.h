#pragma once

#include "engine/BandEdges.h"
#include "engine/FrequencyResponse.h"
#include "engine/ResponsePhase.h"
#include "engine/TransformSize.h"

#include <vector>

namespace Quillmatch
{

// A consistent copy of everything the plot draws, taken under the engine
// lock so no vector is read while the worker replaces it.
struct EngineSnapshot
{
    FrequencyResponse target;
    FrequencyResponse source;
    float gainTarget = 1.0f;
    float gainSource = 1.0f;
    std::vector<float> deltaResponse = std::vector<float> (static_cast<size_t> (fftSize), 0.0f);
    bool deltaValid = false;

    // Where the correction holds its edge value rather than following the
    // sides (none for either edge: it follows them there).
    HeldBand heldBand;

    // Matched per channel: the second channel's correction on the same grid
    // (empty in Stereo, or before the second correction has one).
    std::vector<float> secondDeltaResponse;
    std::vector<float> exportedIr;

    // The phase the responses were built with.
    ResponsePhase phase = ResponsePhase::minimum;
    int irSampleRate = 48000;
    int hostSampleRate = 48000;
    std::vector<std::vector<float>> liveFrames;
    int updateCounter = 0;
};

} // namespace Quillmatch
