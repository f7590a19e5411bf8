#pragma once

#include "cli/AudioInput.h"
#include "cli/ExitCode.h"
#include "cli/MatchRequest.h"
#include "engine/MatchingCore.h"

#include <memory>
#include <variant>
#include <vector>

// The inputs of one run, opened and checked: the audio files ready to
// stream, the spectrum files loaded into the engine, and the host rate the
// whole match runs at.
struct MatchInputs
{
    std::vector<std::unique_ptr<AudioInput>> targets;
    std::unique_ptr<AudioInput> source;
    int hostSampleRate = 0;

    // A note for each input at another rate than the match's.
    juce::StringArray conversions;
};

// One source at most (a batch opens one run per source). The host rate is
// the source's (the rate the matched audio is rendered at), or the first
// target's when there is no source. An input at another rate is
// kept at its own rate and read on the host's grid.
std::variant<MatchInputs, Failure> openInputs (const MatchRequest& request, Quillmatch::MatchingCore& engine);
