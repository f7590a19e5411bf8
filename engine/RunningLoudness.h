#pragma once

#include <array>

namespace Quillmatch
{

// A running loudness of one signal as ITU-R BS.1770 weighs it: K-weighted
// (its high shelf and high-pass, designed for the rate), summed over the
// channels, taken in 100 ms blocks, blocks below -70 LUFS left out (the
// standard's absolute gate), and averaged: over all blocks so far, then,
// once there are ten seconds of them, as a running average of about that
// length, so a new song takes over within seconds. The audio thread feeds it;
// nothing allocates.
class RunningLoudness
{
public:
    // Not while the audio thread feeds it. Starts afresh.
    void setSampleRate (double sampleRate);

    // Audio thread: starts afresh, nothing measured.
    void reset() noexcept;

    // Audio thread: one or two channels (right null for one).
    void add (const float* left, const float* right, int numSamples) noexcept;

    // The mean K-weighted power of the blocks passed (0 while none has).
    double meanPower() const noexcept { return mean; }

private:
    struct Biquad
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    };

    struct State
    {
        double z1 = 0.0, z2 = 0.0;
    };

    double weighedPower (const float* left, const float* right, int count) noexcept;
    void endBlock() noexcept;

    Biquad shelf, highPass;
    std::array<std::array<State, 2>, 2> states {};
    int blockLength = 4800;
    int inBlock = 0;
    double blockSum = 0.0;
    double mean = 0.0;
    long blocks = 0;
};

} // namespace Quillmatch
