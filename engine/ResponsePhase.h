#pragma once

#include "engine/ResponseLength.h"

namespace Quillmatch
{

// The phase a correction's response is synthesised with: minimum (no
// latency, no pre-ringing) or linear (no phase shift: a symmetric response
// that delays the sound by half its length).
enum class ResponsePhase
{
    minimum,
    linear
};

// How far the live response of a phase delays the sound at a rate: half the
// live length in linear phase (4096 samples, 85.3 ms, at 48 kHz), nothing in
// minimum phase. What the host is told, and what the audio is delayed by.
inline int liveLatencyAt (ResponsePhase phase, int rate) noexcept
{
    return phase == ResponsePhase::linear ? liveIrLengthAt (rate) / 2 : 0;
}

} // namespace Quillmatch
