#include "CallTimeStats.h"
#include "DirectFir.h"
#include "UniformNoise.h"
#include "UniformReferenceConvolver.h"
#include "convolver/FFTConvolver.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace
{

constexpr double sampleRate = 48000.0;
constexpr size_t responseLength = 8192;
constexpr size_t headBlockSize = 64;

// FFTConvolver's work repeats with its largest block size, which never exceeds 1024 samples.
constexpr size_t cycleLength = 1024;

/** Decaying noise, shaped like the room and device responses the plug-in convolves with. */
std::vector<float> makeResponse()
{
    auto response = uniformNoise (responseLength, 1);

    for (size_t n = 0; n < response.size(); ++n)
        response[n] *= std::exp (-6.0f * static_cast<float> (n) / static_cast<float> (responseLength));

    return response;
}

/** Feeds one channel in host-sized calls and reports, as counters, the real-time factor (seconds
    of 48 kHz audio per second of processing), the slowest call, the 99.9th percentile call and
    the median call at the most expensive position in the cycle.
*/
template <typename Convolver>
void processInHostBlocks (benchmark::State& state)
{
    const auto hostBlockSize = static_cast<size_t> (state.range (0));
    const auto response = makeResponse();
    const auto input = uniformNoise (1 << 16, 2);
    std::vector<float> output (hostBlockSize);

    Convolver convolver;

    if (! convolver.init (headBlockSize, response.data(), response.size()))
    {
        state.SkipWithError ("init failed");
        return;
    }

    const auto callsPerCycle = cycleLength / std::gcd (cycleLength, hostBlockSize);
    CallTimeStats stats (callsPerCycle);
    size_t position = 0;
    size_t phase = 0;

    // The first pass over a freshly initialised convolver runs from cold caches; the figure of
    // interest is the steady state, so one response length of audio goes through untimed.
    for (size_t warmed = 0; warmed < responseLength; warmed += hostBlockSize)
        convolver.process (input.data(), output.data(), hostBlockSize);

    for (auto _ : state)
    {
        if (position + hostBlockSize > input.size())
            position = 0;

        const auto start = std::chrono::steady_clock::now();
        convolver.process (input.data() + position, output.data(), hostBlockSize);
        const auto end = std::chrono::steady_clock::now();

        benchmark::DoNotOptimize (output.data());
        benchmark::ClobberMemory();

        stats.add (phase, std::chrono::duration_cast<std::chrono::nanoseconds> (end - start));
        position += hostBlockSize;
        phase = phase + 1 == callsPerCycle ? 0 : phase + 1;
    }

    const auto audioSeconds = static_cast<double> (stats.getCalls() * hostBlockSize) / sampleRate;
    state.counters["rtf"] = audioSeconds / stats.getTotalSeconds();
    state.counters["worstCallUs"] = stats.getWorstMicroseconds();
    state.counters["p999CallUs"] = stats.getQuantileMicroseconds (0.999);
    state.counters["slowestPhaseMedianUs"] = stats.getSlowestPhaseMedianMicroseconds();
    state.SetItemsProcessed (static_cast<int64_t> (stats.getCalls() * hostBlockSize));
}

void hostBlockSizes (benchmark::internal::Benchmark* benchmark)
{
    for (const auto size : { 64, 256, 480, 1024 })
        benchmark->Arg (size);
}

BENCHMARK_TEMPLATE (processInHostBlocks, fftconvolver::FFTConvolver)->Apply (hostBlockSizes);
BENCHMARK_TEMPLATE (processInHostBlocks, UniformReferenceConvolver)->Apply (hostBlockSizes);
BENCHMARK_TEMPLATE (processInHostBlocks, DirectFir)->Apply (hostBlockSizes);

} // namespace

BENCHMARK_MAIN();
