#pragma once

#include "engine/SpectrumController.h"

#include <cmath>

// Gives an engine a real correction to run: a target rippling by a few
// decibels over a flat source, one window each.
inline void giveCorrection (Quillmatch::SpectrumController& engine)
{
    const std::scoped_lock guard (engine.engineLock);

    for (int k = 0; k < Quillmatch::SpectrumController::fftSize; ++k)
    {
        engine.targetResponse.magnitudes[static_cast<size_t> (k)] = 1.0f + 0.5f * std::sin (static_cast<float> (k) * 0.01f);
        engine.sourceResponse.magnitudes[static_cast<size_t> (k)] = 1.0f;
    }

    engine.targetResponse.blocksProcessed = 1;
    engine.sourceResponse.blocksProcessed = 1;
}
