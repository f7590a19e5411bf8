// Fitting parametric bands to a correction: the time the plug-in's export
// menu and the matcher's --export of an .apo.txt wait for.

#include "SignalGenerators.h"
#include "engine/ParametricFit.h"

#include <benchmark/benchmark.h>

namespace
{
// The inverse of a mix EQ, with the ripple of a measured curve on top, at
// 1/48 octave from 20 Hz to 20 kHz.
std::vector<Quillmatch::CurvePoint> measuredLikeCurve()
{
    constexpr double rate = 48000.0;
    const KnownEq eq (rate);
    juce::Random random (7);
    std::vector<Quillmatch::CurvePoint> curve;

    for (auto hz = 20.0; hz <= 20000.0; hz *= std::exp2 (1.0 / 48.0))
        curve.push_back ({ hz, -eq.gainDb (hz) + 0.6 * (random.nextDouble() - 0.5) });

    return curve;
}

void fitBands (benchmark::State& state)
{
    const auto curve = measuredLikeCurve();
    const auto numBands = static_cast<int> (state.range (0));
    Quillmatch::ParametricFit fit;

    for (auto _ : state)
    {
        fit = Quillmatch::fitParametric (curve, 48000.0, numBands);
        benchmark::DoNotOptimize (fit.rmsErrorDb);
    }

    state.counters["rms_db"] = fit.rmsErrorDb;
    state.counters["max_db"] = fit.maxErrorDb;
}
} // namespace

BENCHMARK (fitBands)->Arg (10)->Arg (20)->Unit (benchmark::kMillisecond);
