#pragma once

#include "engine/TransformSize.h"

// How finely a minimum-phase response is synthesised, and how long the live
// one plays, at a rate. Up to 48 kHz the synthesis runs on the analysis
// transform's bins and the live response is 8192 samples (170 ms at 48 kHz).
// At higher rates both double with each doubling of the rate, up to 192 kHz:
// the synthesis keeps its spacing in hertz and the live response its
// duration, so the lowest octave keeps its correction however high the rate.
namespace Quillmatch
{
inline constexpr int baseLiveIrLength = 8192;

// The order of the transform a response at this rate is synthesised on: the
// analysis grid's at that rate.
inline int synthesisOrderAt (int rate) noexcept
{
    return analysisOrderAt (rate);
}

inline int liveIrLengthAt (int rate) noexcept
{
    return baseLiveIrLength << doublingsAbove48k (rate);
}
} // namespace Quillmatch
