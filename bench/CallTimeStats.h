#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

/** Per-call durations, kept in logarithmic bins (1 % wide) overall and per position in the
    convolver's repeating cycle of calls.

    The cost of a call depends on where it falls in that cycle, so the median of the slowest
    position is the steady-state worst call, free of the preemptions a shared machine adds to the
    plain maximum. Everything is allocated up front; nothing in add() allocates.
*/
class CallTimeStats
{
public:
    explicit CallTimeStats (size_t numPhases)
        : overall (numBins), phases (numPhases, std::vector<uint32_t> (numBins))
    {
    }

    void add (size_t phase, std::chrono::nanoseconds duration) noexcept
    {
        const auto nanoseconds = static_cast<uint64_t> (std::max<int64_t> (duration.count(), 1));
        const auto bin = std::min (numBins - 1, static_cast<size_t> (std::log (static_cast<double> (nanoseconds)) / std::log (growth)));

        ++overall[bin];
        ++phases[phase][bin];
        worst = std::max (worst, nanoseconds);
        total += nanoseconds;
        ++calls;
    }

    size_t getCalls() const noexcept { return calls; }
    double getTotalSeconds() const noexcept { return static_cast<double> (total) * 1.0e-9; }
    double getWorstMicroseconds() const noexcept { return static_cast<double> (worst) * 1.0e-3; }
    double getQuantileMicroseconds (double quantile) const noexcept { return quantileOf (overall, quantile); }

    double getSlowestPhaseMedianMicroseconds() const noexcept
    {
        double slowest = 0.0;

        for (const auto& phase : phases)
            slowest = std::max (slowest, quantileOf (phase, 0.5));

        return slowest;
    }

private:
    static constexpr double growth = 1.01;
    static constexpr size_t numBins = 2200;

    /** Upper edge of the bin holding the quantile, in microseconds. */
    static double quantileOf (const std::vector<uint32_t>& bins, double quantile) noexcept
    {
        uint64_t count = 0;

        for (const auto n : bins)
            count += n;

        const auto wanted = static_cast<double> (count) * quantile;
        uint64_t seen = 0;

        for (size_t i = 0; i < bins.size(); ++i)
        {
            seen += bins[i];

            if (seen > 0 && static_cast<double> (seen) >= wanted)
                return std::pow (growth, static_cast<double> (i + 1)) * 1.0e-3;
        }

        return 0.0;
    }

    std::vector<uint32_t> overall;
    std::vector<std::vector<uint32_t>> phases;
    uint64_t worst = 0;
    uint64_t total = 0;
    uint64_t calls = 0;
};
