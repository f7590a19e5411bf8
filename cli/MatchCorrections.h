#pragma once

#include "engine/RecordingAnalysis.h"

#include <vector>

// The matching core of one match and the corrections it builds: the
// first alone, or in Mid/Side and Left/Right both (apart), unless the second
// has nothing to play, as for a mono source.
struct MatchCorrections
{
    Quillmatch::MatchingCore& core;
    bool apart = false;
    Quillmatch::MatchMode mode = Quillmatch::MatchMode::stereo;

    std::vector<Quillmatch::Listener> listeners() const { return Quillmatch::listenersFor (core, mode, apart); }
};

// How messages name what a correction hears: "mid", "side", "left", "right".
const char* signalName (Quillmatch::HeardSignal signal) noexcept;
