#pragma once

#include "convolver/FFTConvolver.h"
#include "engine/ChannelPlan.h"
#include "engine/InputHistory.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Quillmatch
{

// The left and right convolvers of one impulse response, published together
// so the audio thread never runs a left channel from one response and a right
// channel from another.
struct ConvolverPair
{
    static constexpr size_t blockSize = 64;

    fftconvolver::FFTConvolver leftConvolver;
    fftconvolver::FFTConvolver rightConvolver;

    // False when a convolver could not be prepared: such a pair passes its
    // channels through rather than muting them.
    bool ready = false;

    // How the input is coded for the two convolvers: each on its own
    // channel, or the left one on the mid and the right one on the side of
    // the input, their outputs decoded back to left and right (a Mid/Side
    // match). A mono input is its own mid, with no side.
    ChannelCoding coding = ChannelCoding::direct;

    // How many samples its responses delay the sound by (half their length
    // in linear phase, none in minimum phase): the dry signal heard with it
    // is delayed alike.
    int latency = 0;

    // The input history position both convolvers have consumed up to: their
    // next output belongs to the sample at this position.
    std::uint64_t position = 0;

    // The history position at which the convolvers' streams began (silence
    // before the history did): it sets which calls do their costliest work.
    std::int64_t origin = 0;

    // Audio thread: runs both convolvers over the history from position
    // towards upTo, at most maxSamples of it, discarding the output into
    // scratch (a Mid/Side pair encodes the input there too).
    void consume (const InputHistory& history, std::uint64_t upTo, int maxSamples, float* scratch, int scratchSize) noexcept;
};

// Where a pair's stream began and how long its cycle is: once a cycle, at the
// same place in it, the pair does its costliest work.
struct StreamPhase
{
    std::int64_t origin = 0;
    std::int64_t cycle = 1;
};

// The longer of a pair's two cycles (both are powers of two, so the longer
// is a whole number of the shorter).
std::int64_t cycleOf (const ConvolverPair& pair) noexcept;

// The latest position at or before `latest` at which a stream of the given
// cycle may begin: half the shorter of its cycle and the anchor's away from
// the anchor's stream, so that during a crossfade from the anchor the two
// never do their costliest work in the same block. Where it stands within
// its own cycle follows from the anchor's place in its cycle alone.
std::int64_t originOutOfStep (const StreamPhase& anchor, std::int64_t cycle, std::int64_t latest) noexcept;

// A pair running response on both channels (a unit impulse when response is
// empty, so the audio passes through unchanged), with no history yet. The
// audio thread's pairs use the default block size; offline work, with no
// callback to fit into, is faster with larger blocks.
std::unique_ptr<ConvolverPair> makeConvolverPair (const std::vector<float>& response, size_t blockSize = ConvolverPair::blockSize);

// A pair running one response on each channel (mid and side, or left and
// right), each a unit impulse when empty.
std::unique_ptr<ConvolverPair> makeConvolverPair (const std::vector<float>& left, const std::vector<float>& right, size_t blockSize = ConvolverPair::blockSize);

// Gives a new pair the recent input it needs: at least the last historyLength
// samples of the history, then whatever the audio thread wrote meanwhile, its
// stream out of step with the anchor's (the pair playing) and never placed by
// when the pair was primed, so two renders of a session do the same
// arithmetic. Reports false when the audio thread overwrote part of what was
// read (the worker was held up for a long time), leaving the pair with a gap
// in its history.
bool primeFromHistory (ConvolverPair& pair, const InputHistory& history, int historyLength, const StreamPhase& anchor, std::vector<float>& scratch);

} // namespace Quillmatch
