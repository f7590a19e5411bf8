#pragma once

#include "engine/CrossfadeCurve.h"
#include "engine/InputHistory.h"
#include "engine/RunningLoudness.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace Quillmatch
{

// Hear Reference: the sidechain heard in place of the output, at the
// output's loudness (each measured as ITU-R BS.1770 weighs it) and as late
// as the output (a linear-phase correction delays it), so the matched mix
// and the reference compare at equal loudness and in time without
// rerouting. A switch crossfades as Audition does: a fade, once started,
// runs to its end. While a sidechain is open both loudnesses are measured
// all the time, so the reference comes in at the right level from its
// first sample.
class ReferencePlayer
{
public:
    ReferencePlayer();
    ~ReferencePlayer();

    ReferencePlayer (const ReferencePlayer&) = delete;
    ReferencePlayer& operator= (const ReferencePlayer&) = delete;

    // Message thread, the audio stopped: the first time a sidechain opens,
    // the reference's history is made; it is kept until the player goes (an
    // instance that never has a sidechain never carries it).
    void open();

    // Not while the audio thread plays.
    void setSampleRate (double sampleRate);

    // Audio thread, between blocks: the reference's history falls silent,
    // the loudnesses start afresh, and a fade under way ends where it was
    // going.
    void reset() noexcept;

    // Audio thread: a slice of the sidechain (right null for a mono one), at
    // most InputHistory::maxBlockSize samples, taken before anything of the
    // output is written (the two may share the host's buffer). Nothing until
    // a sidechain has opened.
    void takeReference (const float* left, const float* right, int numSamples) noexcept;

    // Audio thread: the output's slice of the same samples (right null for a
    // mono output), replaced by the reference as far as the switch has gone.
    // The reference is played `delay` samples late, the output's latency.
    void process (float* left, float* right, int numSamples, bool hear, int delay) noexcept;

    // The gain the reference is played at to reach the output's loudness,
    // and whether the output is the reference or the output alone with no
    // fade under way (for tests, between blocks).
    float loudnessGain() const noexcept { return gain; }
    bool isSettled() const noexcept { return step == 0; }

private:
    struct Storage
    {
        InputHistory history;
        std::array<float, InputHistory::maxBlockSize> left;
        std::array<float, InputHistory::maxBlockSize> right;
    };

    void readReference (std::uint64_t from, int numSamples, bool monoOutput, int delay) noexcept;

    // Made on the message thread, read by the audio thread.
    std::unique_ptr<Storage> ownedStorage;
    std::atomic<Storage*> storage { nullptr };
    CrossfadeCurve curve;
    // Five minutes, a song's length: two different pieces of music, whose
    // ratio moves from section to section, compare as wholes.
    RunningLoudness outputLoudness { 300 };
    RunningLoudness referenceLoudness { 300 };

    int position = 0;
    int step = 0;
    float gain = 1.0f;
};

} // namespace Quillmatch
