#pragma once

#include "cli/AudioInput.h"
#include "cli/ExitCode.h"
#include "cli/Progress.h"
#include "engine/SpectrumController.h"

#include <variant>

// Renders the whole source through the engine's published convolvers, as
// the audio thread does while Audition is on: channel 0 through the left
// one, channel 1 through the right one, no latency. With convolve false the
// source passes unchanged, as with Audition off.
struct RenderResult
{
    float peak = 0.0f;
};

// Every output sample is multiplied by gain (left alone when it is 1). With
// no writer the audio is only measured. Fails with the reason when the
// source cannot be read or the output written.
std::variant<RenderResult, Failure> renderFile (Quillmatch::SpectrumController& engine, AudioInput& source, bool convolve, juce::AudioFormatWriter* writer,
                                                float gain, Progress& progress);
