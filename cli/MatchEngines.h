#pragma once

#include "engine/RecordingAnalysis.h"

#include <vector>

// The worker-less engines of one match, set alike: the first correction's,
// and in Mid/Side and Left/Right the second's (none in Stereo, or when the
// second correction has nothing to play, as for a mono source).
struct MatchEngines
{
    Quillmatch::SpectrumController& first;
    Quillmatch::SpectrumController* second = nullptr;
    Quillmatch::MatchMode mode = Quillmatch::MatchMode::stereo;

    std::vector<Quillmatch::Listener> listeners() const { return Quillmatch::listenersFor (first, second, mode); }
};

// How messages name what a correction hears: "mid", "side", "left", "right".
const char* signalName (Quillmatch::HeardSignal signal) noexcept;
