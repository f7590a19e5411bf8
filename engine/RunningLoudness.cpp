#include "engine/RunningLoudness.h"

#include <algorithm>
#include <cmath>

namespace Quillmatch
{
namespace
{
constexpr double pi = 3.141592653589793;

// Loudness in LUFS of a mean power, and back (-0.691 dB is the standard's
// offset); the histogram's bins are 0.1 LU from the -70 LUFS gate up.
constexpr double offsetDb = -0.691;
constexpr double gateLufs = -70.0;
constexpr double binLu = 0.1;

// The power each bin stands for: the power at its middle.
const auto binPowers = []
{
    std::array<double, RunningLoudness::bins> powers {};

    for (int bin = 0; bin < RunningLoudness::bins; ++bin)
        powers[static_cast<size_t> (bin)] = std::pow (10.0, (gateLufs + (bin + 0.5) * binLu - offsetDb) / 10.0);

    return powers;
}();
} // namespace

RunningLoudness::RunningLoudness (int seconds) : blocksLookedAt (std::clamp (10 * seconds, 1, blocksKept)) {}

// The two stages as the standard gives them at 48 kHz, drawn from their
// analogue prototypes for any rate (the form libebur128 uses).
void RunningLoudness::setSampleRate (double sampleRate)
{
    const auto rate = sampleRate > 0.0 && std::isfinite (sampleRate) ? sampleRate : 48000.0;

    {
        constexpr double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
        const auto k = std::tan (pi * f0 / rate);
        const auto vh = std::pow (10.0, gainDb / 20.0);
        const auto vb = std::pow (vh, 0.4996667741545416);
        const auto a0 = 1.0 + k / q + k * k;
        shelf = { (vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
    }

    {
        constexpr double f0 = 38.13547087602444, q = 0.5003270373238773;
        const auto k = std::tan (pi * f0 / rate);
        const auto a0 = 1.0 + k / q + k * k;
        highPass = { 1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
    }

    stepLength = std::max (1, static_cast<int> (std::lround (rate / 10.0)));
    reset();
}

void RunningLoudness::reset() noexcept
{
    states = {};
    inStep = 0;
    stepSum = 0.0;
    stepsDone = 0;
    counts = {};
    blocksHeld = 0;
    nextBlock = 0;
    mean = 0.0;
}

// The K-weighted power of count samples of one or two channels, their
// filters' state carried on. The two channels' filters run in one loop: the
// two chains of arithmetic overlap, where one alone would wait on itself.
double RunningLoudness::weighedPower (const float* left, const float* right, int count) noexcept
{
    struct Chain
    {
        double s1, s2, h1, h2;
    };

    const auto sh = shelf;
    const auto hp = highPass;
    const auto step = [&sh, &hp] (Chain& c, float sample)
    {
        const auto in = std::isfinite (sample) ? static_cast<double> (sample) : 0.0;
        const auto shelved = sh.b0 * in + c.s1;
        c.s1 = sh.b1 * in - sh.a1 * shelved + c.s2;
        c.s2 = sh.b2 * in - sh.a2 * shelved;
        const auto out = hp.b0 * shelved + c.h1;
        c.h1 = hp.b1 * shelved - hp.a1 * out + c.h2;
        c.h2 = hp.b2 * shelved - hp.a2 * out;
        return out * out;
    };

    Chain l { states[0][0].z1, states[0][0].z2, states[0][1].z1, states[0][1].z2 };
    Chain r { states[1][0].z1, states[1][0].z2, states[1][1].z1, states[1][1].z2 };
    auto sum = 0.0;

    if (right != nullptr)
        for (int i = 0; i < count; ++i)
            sum += step (l, left[i]) + step (r, right[i]);
    else
        for (int i = 0; i < count; ++i)
            sum += step (l, left[i]);

    states[0] = { State { l.s1, l.s2 }, State { l.h1, l.h2 } };
    states[1] = { State { r.s1, r.s2 }, State { r.h1, r.h2 } };
    return sum;
}

void RunningLoudness::add (const float* left, const float* right, int numSamples) noexcept
{
    for (int done = 0; done < numSamples;)
    {
        const auto count = std::min (numSamples - done, stepLength - inStep);
        stepSum += weighedPower (left + done, right != nullptr ? right + done : nullptr, count);
        done += count;
        inStep += count;

        if (inStep == stepLength)
            endStep();
    }
}

void RunningLoudness::endStep() noexcept
{
    const auto power = stepSum / stepLength;
    inStep = 0;
    stepSum = 0.0;
    steps[static_cast<size_t> (stepsDone % stepsPerBlock)] = std::isfinite (power) ? power : 0.0;

    if (++stepsDone < stepsPerBlock)
        return;

    auto block = 0.0;

    for (const auto step : steps)
        block += step;

    block /= stepsPerBlock;

    // The block takes the oldest one's place once the window is full.
    auto& slot = blockBins[static_cast<size_t> (nextBlock)];

    if (blocksHeld == blocksLookedAt && slot >= 0)
        --counts[static_cast<size_t> (slot)];

    const auto lufs = block > 0.0 ? offsetDb + 10.0 * std::log10 (block) : gateLufs - 1.0;
    slot = lufs > gateLufs ? static_cast<short> (std::min (bins - 1, static_cast<int> ((lufs - gateLufs) / binLu))) : static_cast<short> (-1);

    if (slot >= 0)
        ++counts[static_cast<size_t> (slot)];

    nextBlock = (nextBlock + 1) % blocksLookedAt;
    blocksHeld = std::min (blocksHeld + 1, blocksLookedAt);

    const auto meanFrom = [&] (int firstBin)
    {
        auto sum = 0.0;
        long passed = 0;

        for (int bin = std::max (firstBin, 0); bin < bins; ++bin)
        {
            sum += counts[static_cast<size_t> (bin)] * binPowers[static_cast<size_t> (bin)];
            passed += counts[static_cast<size_t> (bin)];
        }

        return passed > 0 ? sum / static_cast<double> (passed) : 0.0;
    };

    const auto passedAbsolute = meanFrom (0);

    if (! (passedAbsolute > 0.0))
    {
        mean = 0.0;
        return;
    }

    const auto relativeGateLufs = offsetDb + 10.0 * std::log10 (passedAbsolute) - 10.0;
    mean = meanFrom (static_cast<int> (std::ceil ((relativeGateLufs - gateLufs) / binLu - 0.5)));
}

} // namespace Quillmatch
