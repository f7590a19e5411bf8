#include "engine/RunningLoudness.h"

#include <algorithm>
#include <cmath>

namespace Quillmatch
{
namespace
{
constexpr double pi = 3.141592653589793;

// The standard's gate: -70 LUFS, as a mean power (-0.691 dB is its offset).
const double gatePower = std::pow (10.0, (-70.0 + 0.691) / 10.0);

// Ten seconds of 100 ms blocks.
constexpr long averagedBlocks = 100;
} // namespace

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

    blockLength = std::max (1, static_cast<int> (std::lround (rate / 10.0)));
    reset();
}

void RunningLoudness::reset() noexcept
{
    states = {};
    inBlock = 0;
    blockSum = 0.0;
    mean = 0.0;
    blocks = 0;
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
        const auto count = std::min (numSamples - done, blockLength - inBlock);
        blockSum += weighedPower (left + done, right != nullptr ? right + done : nullptr, count);
        done += count;
        inBlock += count;

        if (inBlock == blockLength)
            endBlock();
    }
}

void RunningLoudness::endBlock() noexcept
{
    const auto power = blockSum / blockLength;
    inBlock = 0;
    blockSum = 0.0;

    if (! (power > gatePower) || ! std::isfinite (power))
        return;

    ++blocks;
    mean += (power - mean) / static_cast<double> (std::min (blocks, averagedBlocks));
}

} // namespace Quillmatch
