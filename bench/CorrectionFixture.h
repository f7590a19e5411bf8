#pragma once

#include "engine/SpectrumController.h"

#include <cmath>

// Gives every correction of an engine a real correction to run: a target
// rippling by a few decibels over a flat source, one window each.
inline void giveCorrection (Quillmatch::SpectrumController& engine)
{
    Quillmatch::FrequencyResponse target;
    Quillmatch::FrequencyResponse source;
    target.clear();
    source.clear();

    for (int k = 0; k < Quillmatch::SpectrumController::fftSize; ++k)
    {
        target.magnitudes[static_cast<size_t> (k)] = 1.0f + 0.5f * std::sin (static_cast<float> (k) * 0.01f);
        source.magnitudes[static_cast<size_t> (k)] = 1.0f;
    }

    target.blocksProcessed = 1;
    source.blocksProcessed = 1;

    for (int index = 0; index < Quillmatch::maxCorrections; ++index)
    {
        engine.replaceSide (Quillmatch::Side::target, target, std::nullopt, index);
        engine.replaceSide (Quillmatch::Side::source, source, std::nullopt, index);
    }
}
