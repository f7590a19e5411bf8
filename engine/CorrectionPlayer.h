#pragma once

#include "engine/ConvolverExchange.h"
#include "engine/CrossfadeCurve.h"
#include "engine/InputHistory.h"
#include "engine/RunningLoudness.h"

#include <array>
#include <atomic>

namespace Quillmatch
{

// The audio thread's side of the correction: records the input history,
// claims the pairs the worker publishes, catches them up with the input and
// crossfades to them, and crossfades between the dry input and the
// correction when Audition changes.
//
// It holds up to three pairs: the active one (heard), an incoming one (faded
// in over the active one during a switch) and a waiting one (claimed, being
// caught up from the history before its switch starts). A newer pair is only
// claimed while no switch runs, so a knob drag becomes a chain of complete
// crossfades, each to the newest correction. While the correction is neither
// heard nor fading, no convolver runs; the pairs then fall behind the input
// and are replaced by a freshly primed one when it is heard again.
//
// Every pair delays the sound by its latency (linear phase), and the dry
// signal heard with it is delayed alike, so the output as a whole has one
// latency. Only pairs of that latency are heard. A pair of another latency
// (the phase changed) realigns the output: it fades out over the crossfade,
// takes the new latency, and fades in again, the correction heard from the
// new pair.
class CorrectionPlayer
{
public:
    CorrectionPlayer (ConvolverExchange& exchange, InputHistory& history) noexcept;
    ~CorrectionPlayer();

    CorrectionPlayer (const CorrectionPlayer&) = delete;
    CorrectionPlayer& operator= (const CorrectionPlayer&) = delete;

    // Not while the audio thread processes (the host's prepareToPlay). A fade
    // or a switch under way goes on from the same fraction of its curve.
    void setSampleRate (double sampleRate);

    // Audio thread: left and right (null for a mono block) hold at most
    // InputHistory::maxBlockSize samples of input and receive the output.
    // wet asks for the correction to be heard; levelMatch for it to be
    // heard at the dry signal's loudness.
    void process (float* left, float* right, int numSamples, bool wet, bool levelMatch = false) noexcept;

    // Any thread: the gain Level Match trims the correction by, measured (1
    // while it is off or nothing has been measured).
    float levelMatchTrim() const noexcept { return publishedTrim.load (std::memory_order_relaxed); }

    // Audio thread, between blocks (a jump in the host's timeline, the start
    // of a render): the history takes silence as long as the longest
    // response and the pairs held start afresh in it, so nothing of the audio
    // before is heard after, and a switch or a fade under way ends where it
    // was going. The next block is heard as it is asked for, with no fade
    // from before.
    void reset() noexcept;

    int rampLength() const noexcept { return curve.length(); }

    // How many samples the output is delayed by now (the audio thread's, for
    // tests and benchmarks between blocks).
    int latency() const noexcept { return outputLatency; }

    // Whether the output is the active pair's alone, with nothing fading or
    // waiting (for tests and benchmarks, between blocks).
    bool isSettled() const noexcept
    {
        return incoming == nullptr && waiting == nullptr && wetStep == 0 && (wetPosition > 0) == wantsWet && levelStep == 0 && levelPosition == curve.length();
    }

private:
    using Output = std::array<float, InputHistory::maxBlockSize>;

    int heldCount() const noexcept;
    void claimNewestPair() noexcept;
    bool catchUpWaitingPair (std::uint64_t blockStart, int numSamples, bool afterSilence) noexcept;
    void play (float* left, float* right, std::uint64_t blockStart, int numSamples, bool first) noexcept;
    void realign (bool first, bool wet) noexcept;
    void adoptLatency() noexcept;
    void resumeWhenAligned (std::uint64_t blockEnd) noexcept;
    void delayDry (float* left, float* right, std::uint64_t blockStart, int numSamples) noexcept;
    void fadeLevel (float* left, float* right, int numSamples) noexcept;
    void trimToDryLoudness (const float* left, const float* right, int numSamples) noexcept;
    void runPair (ConvolverPair& pair, const float* dryLeft, const float* dryRight, std::uint64_t from, int numSamples, float* outLeft, float* outRight) noexcept;
    void renderChannel (float* io, float* corrected, const float* next, int numSamples) noexcept;
    void finishSwitch() noexcept;

    ConvolverExchange& exchange;
    InputHistory& history;
    CrossfadeCurve curve;

    ConvolverPair* active = nullptr;
    ConvolverPair* incoming = nullptr;
    ConvolverPair* waiting = nullptr;

    // Progress of the switch from active to incoming, 0..curve.length().
    int switchPosition = 0;

    // How much of the correction is heard: 0 (dry) .. curve.length() (wet),
    // and the way it moves: a fade, once started, runs to its end (turning
    // back halfway would put a kink in the gain, which clicks).
    int wetPosition = 0;
    int wetStep = 0;
    bool wantsWet = false;

    // The output's latency, and that of the newest pair claimed: the output
    // realigns while they differ.
    int outputLatency = 0;
    int newestLatency = 0;

    // The level of the whole output, 0 (silent) .. curve.length(), and the
    // way it moves: it fades out and in again around a realignment, and
    // holds at 0 until the correction can be heard at the new latency.
    int levelPosition = curve.length();
    int levelStep = 0;

    // Level Match: the dry signal's and the correction's loudness, measured
    // while the correction is heard, and the trim that brings the second to
    // the first, moving smoothly towards where the measurement puts it.
    // Five minutes, a song's length: the trim then holds still over a song
    // rather than riding its sections.
    RunningLoudness dryLoudness { 300 };
    RunningLoudness correctedLoudness { 300 };
    bool matchesLevel = false;

    // A new correction plays: what was measured of the one before no longer
    // tells its loudness.
    bool levelMeasureStale = false;
    float levelTrim = 1.0f;
    float trimSmoothing = 0.001f;
    std::atomic<float> publishedTrim { 1.0f };

    // Nothing has been heard since the player was made or reset: the first
    // block with a pair to run is heard at once, with no fade from silence.
    bool fresh = true;

    // Both channels' outputs of the active and the incoming pair, and a Mid/
    // Side pair's mid and side input.
    // Left unset: each block writes what it reads, and only as much of them
    // as the host's blocks need is ever brought into memory.
    Output activeOutput;
    Output activeRightOutput;
    Output incomingOutput;
    Output incomingRightOutput;
    Output midInput;
    Output sideInput;
};

} // namespace Quillmatch
