#pragma once

#include "engine/MatchMode.h"
#include "engine/MatchingCore.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace Quillmatch
{

// Fills the first numFrames frames of the buffer's channels with a
// recording's frames from start and returns how many it could; fewer than
// asked means the recording ends there.
using FrameReader = std::function<int (juce::AudioBuffer<float>& buffer, juce::int64 start, int numFrames)>;

// Told how many frames have been analysed so far; returning false stops the
// analysis (a cancel).
using AnalysisProgress = std::function<bool (juce::int64 framesDone)>;

struct RecordingAnalysis
{
    int windows = 0;

    // Windows that passed the level gate: the first listener's, and the
    // second's when there is one.
    int accepted = 0;
    int secondAccepted = 0;

    // Not one frame could be read, though the recording claimed some.
    bool readFailed = false;
    bool stopped = false;
};

// A correction of a core and the signal of a recording it hears: in
// Mid/Side and Left/Right each correction hears its own, all at once.
struct Listener
{
    int correction = 0;
    HeardSignal signal = HeardSignal::mid;
};

// The corrections of a core that hear a recording, each with what the mode
// has it hear: the first alone (by the core's Stereo In), or, apart, each
// correction of the mode's plan.
std::vector<Listener> listenersFor (const MatchingCore& core, MatchMode mode, bool apart);

// Plays a whole recording into one side of the listening corrections of a
// core, the way a live capture hears it: the Stereo In mix (every channel
// summed when it is on and there are two or more, a mono recording heard as
// on both channels of a stereo track, the first channel when it is off) or
// the correction's own signal, cut into windows as a capture ring cuts them
// (the window and hop of the recording's rate, each at the running level of
// its signal), and every window analysed as it completes (level, gate,
// accumulation; the live history too while Live FFT is on), so the result
// does not depend on timing. The recording's frames are read once for all
// the listeners. A recording that ends before length (a compressed file's
// length is an estimate) is used as far as it goes. The side comes out
// standing for the recording's rate.
RecordingAnalysis analyseRecording (MatchingCore& core, const std::vector<Listener>& listeners, Side side, int sampleRate, int numChannels, juce::int64 length,
                                    const FrameReader& read, const AnalysisProgress& progress);

// A new core with another's parameters and host rate, to hear a recording
// in private: the other is never touched.
std::unique_ptr<MatchingCore> coreWithSettingsOf (const MatchingCore& core);

} // namespace Quillmatch
