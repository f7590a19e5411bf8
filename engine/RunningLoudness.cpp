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

double RunningLoudness::weigh (int channel, double x) noexcept
{
    auto& stages = states[static_cast<size_t> (channel)];
    auto y = x;
    size_t stage = 0;

    for (const auto* filter : { &shelf, &highPass })
    {
        auto& s = stages[stage++];
        const auto out = filter->b0 * y + s.z1;
        s.z1 = filter->b1 * y - filter->a1 * out + s.z2;
        s.z2 = filter->b2 * y - filter->a2 * out;
        y = out;
    }

    return y;
}

void RunningLoudness::add (const float* left, const float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto l = weigh (0, std::isfinite (left[i]) ? left[i] : 0.0f);
        auto power = l * l;

        if (right != nullptr)
        {
            const auto r = weigh (1, std::isfinite (right[i]) ? right[i] : 0.0f);
            power += r * r;
        }

        blockSum += power;

        if (++inBlock == blockLength)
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
