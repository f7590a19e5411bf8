#pragma once

#include "engine/CaptureRing.h"

#include <atomic>
#include <cstdint>

namespace Quillmatch
{

// A signal the audio thread hands on for analysis: the ring its windows wait
// in, the samples of the window under way, the signal's running power, its
// capture generation (raised whenever a capture from it starts or stops, so
// the worker drops the windows stamped before) and the generation the ring
// was last restarted under (the audio thread's own).
struct CaptureInput
{
    CaptureRing ring;
    std::atomic<int> writePos { 0 };
    std::atomic<float> power { 0.0f };
    std::atomic<std::uint32_t> generation { 0 };
    std::uint32_t ringGeneration = 0;
};

} // namespace Quillmatch
