#pragma once

#include <array>

namespace Quillmatch
{

// The loudness of one signal over its last minutes, as ITU-R BS.1770
// measures integrated loudness: K-weighted (its high shelf and high-pass,
// designed for the rate), summed over the channels, in blocks of 400 ms
// every 100 ms, gated at -70 LUFS and then 10 LU below the mean of what
// passed. The blocks are kept as a histogram of 0.1 LU steps (as
// libebur128's histogram mode keeps them), so over a song it reads what a
// loudness meter's integrated figure reads, at a fixed cost, and forgets
// what is older than it looks back. The audio thread feeds it; nothing
// allocates.
class RunningLoudness
{
public:
    // The histogram's bins: 0.1 LU each, from -70 to +5 LUFS.
    static constexpr int bins = 750;

    // How far back it looks, in seconds (at most five minutes).
    explicit RunningLoudness (int seconds);

    // Not while the audio thread feeds it. Starts afresh.
    void setSampleRate (double sampleRate);

    // Audio thread: starts afresh, nothing measured.
    void reset() noexcept;

    // Audio thread: one or two channels (right null for one).
    void add (const float* left, const float* right, int numSamples) noexcept;

    // The mean K-weighted power of the gated blocks (0 while none passed),
    // and how many blocks it looks back over.
    double meanPower() const noexcept { return mean; }
    int blocksMeasured() const noexcept { return blocksHeld; }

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
    void endStep() noexcept;

    static constexpr int stepsPerBlock = 4;
    static constexpr int blocksKept = 3000;

    Biquad shelf, highPass;
    std::array<std::array<State, 2>, 2> states {};

    // The 100 ms steps: their length, the one under way, and the last few
    // finished (a block is the mean of four).
    int stepLength = 4800;
    int inStep = 0;
    double stepSum = 0.0;
    std::array<double, stepsPerBlock> steps {};
    long stepsDone = 0;

    // Each block looked back over, as its bin (-1 below the gate), the
    // count of blocks in each bin, and their gated mean power.
    int blocksLookedAt = blocksKept;
    std::array<short, blocksKept> blockBins {};
    std::array<int, bins> counts {};
    int blocksHeld = 0;
    int nextBlock = 0;
    double mean = 0.0;
};

} // namespace Quillmatch
