#pragma once

#include "cli/AudioInput.h"
#include "cli/ExitCode.h"
#include "cli/LoudnessMeter.h"
#include "cli/Progress.h"
#include "engine/MatchMode.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <variant>
#include <vector>

// The corrections a render plays, as the audio thread does while Audition is
// on: none, and the source passes unchanged (as with Audition off); one on
// both channels (Stereo); or the first on the mid or left channel and the
// second on the side or right one. A mono source plays through the first.
// Responses that delay the sound (linear phase, by half their length) name
// the delay, which the render takes out: the output is aligned with the
// source and as long.
struct RenderCorrection
{
    Quillmatch::MatchMode mode = Quillmatch::MatchMode::stereo;
    const std::vector<float>* first = nullptr;
    const std::vector<float>* second = nullptr;
    int latency = 0;
};

struct RenderResult
{
    float peak = 0.0f;
};

// Every output sample is multiplied by gain (left alone when it is 1). With
// no writer the audio is only measured: its peak, and with a meter its
// loudness. Fails with the reason when the source cannot be read or the
// output written.
std::variant<RenderResult, Failure> renderFile (const RenderCorrection& correction, AudioInput& source, juce::AudioFormatWriter* writer, float gain,
                                                Progress& progress, LoudnessMeter* meter = nullptr);
