#include "engine/ParameterTable.h"
#include "engine/ResponseLength.h"
#include "engine/SpectrumController.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

using namespace Quillmatch;

namespace
{
// A manual engine with a captured target and source on the host rate's grid,
// the processor's defaults but some smoothing and both fades, so the curve
// and the responses are real work.
std::unique_ptr<SpectrumController> matchedEngine (int hostRate = 48000)
{
    auto engine = std::make_unique<SpectrumController> (false);
    auto values = parameterDefaults();
    values[Smooth] = 0.3f;
    values[Lows] = 0.2f;
    values[Highs] = 0.9f;

    for (size_t i = 0; i < values.size(); ++i)
        engine->paramValues[i].store (values[i]);

    engine->hostSampleRate.store (hostRate);
    engine->ReapplyAllParams();

    const auto size = analysisSizeAt (hostRate);
    engine->targetResponse.clear (size);
    engine->sourceResponse.clear (size);

    // The same shapes in hertz at every rate.
    const auto binsPerBaseBin = static_cast<float> (fftSize) / static_cast<float> (size);

    for (int k = 0; k < size; ++k)
    {
        const auto bin = static_cast<float> (std::min (k, size - k)) * binsPerBaseBin;
        engine->targetResponse.magnitudes[static_cast<size_t> (k)] = 1.0f + 0.5f * std::sin (bin * 0.01f);
        engine->sourceResponse.magnitudes[static_cast<size_t> (k)] = 1.0f + 0.3f * std::cos (bin * 0.003f);
    }

    for (auto* side : { &engine->targetResponse, &engine->sourceResponse })
    {
        side->blocksProcessed = 1;
        side->sampleRate = hostRate;
    }
    return engine;
}

void computeIrLive (benchmark::State& state)
{
    auto engine = matchedEngine();
    engine->ComputeDeltaResponse();

    for (auto _ : state)
        benchmark::DoNotOptimize (engine->ComputeIr (8192, 48000));
}

void computeDeltaResponse (benchmark::State& state)
{
    auto engine = matchedEngine();

    for (auto _ : state)
    {
        engine->ComputeDeltaResponse();
        benchmark::DoNotOptimize (engine->deltaResponse.data());
    }
}

// A target whose content ends at 16 kHz (an encoder's low-pass), the curve
// holding its edge value above it (argument 0) or matching the whole band
// (1): what finding and holding the sides' band edges costs a curve.
void computeDeltaResponseOfALossyTarget (benchmark::State& state)
{
    auto engine = matchedEngine();
    engine->matchWholeBand.store (state.range (0) != 0);

    for (int k = static_cast<int> (16000.0 * fftSize / 48000.0); k <= fftHalf; ++k)
        engine->targetResponse.magnitudes[static_cast<size_t> (k)] = engine->targetResponse.magnitudes[static_cast<size_t> ((fftSize - k) % fftSize)] = 1.0e-7f;

    for (auto _ : state)
    {
        engine->ComputeDeltaResponse();
        benchmark::DoNotOptimize (engine->deltaResponse.data());
    }

    state.SetLabel (engine->bandEdges.held.aboveHz > 0.0f ? "held above " + std::to_string (static_cast<int> (engine->bandEdges.held.aboveHz)) + " Hz" : "the whole band");
}

// The argument is the export rate: at the host rate (the default) the export
// is the live response itself, at any other rate a second synthesis.
void fullRecompute (benchmark::State& state)
{
    auto engine = matchedEngine();
    engine->irSampleRate.store (static_cast<int> (state.range (0)));

    for (auto _ : state)
        engine->recompute();
}

// A recompute at a host rate (the argument), the export the live response:
// the curve and the synthesis on the rate's grid.
void recomputeAtHostRate (benchmark::State& state)
{
    const auto rate = static_cast<int> (state.range (0));
    auto engine = matchedEngine (rate);
    engine->irSampleRate.store (rate);
    engine->irLength.store (liveIrLengthAt (rate));

    for (auto _ : state)
        engine->recompute();
}

// A recompute whose live response changes every time (Amount moves), so a
// new pair is built and primed from the input history on every call.
void recomputeWithNewPair (benchmark::State& state)
{
    auto engine = matchedEngine();
    auto moved = false;

    for (auto _ : state)
    {
        moved = ! moved;
        engine->amount.store (moved ? 0.5f : 1.0f);
        engine->recompute();
    }
}

// One window of the host rate's grid (the argument): one comes every 42.7 ms
// at 48 kHz and at 192 kHz alike, four times as long at 192 kHz.
void analyseOneWindow (benchmark::State& state)
{
    const auto rate = static_cast<int> (state.range (0));
    auto engine = matchedEngine (rate);
    engine->captureTarget.store (true);
    std::vector<float> window (static_cast<size_t> (analysisSizeAt (rate)));

    for (auto _ : state)
    {
        for (size_t i = 0; i < window.size(); ++i)
            window[i] = std::sin (static_cast<float> (i) * 0.01f);

        engine->analyseWindow (window.data(), -20.0f);
    }
}

// Feeds a capture at real-time pace through the capture ring with the worker
// thread running, and reports the fraction of complete windows it analysed.
void workerKeepsUp (benchmark::State& state)
{
    const auto rate = static_cast<int> (state.range (0));
    const auto blockSize = 512;
    const auto seconds = 3.0;
    double fraction = 0.0;

    for (auto _ : state)
    {
        auto engine = std::make_unique<SpectrumController>();
        engine->hostSampleRate.store (rate);
        engine->setCapture (Quillmatch::Side::target, true);

        std::vector<float> block (blockSize);
        const auto blocks = static_cast<int> (seconds * rate / blockSize);
        const auto period = std::chrono::duration<double> (static_cast<double> (blockSize) / rate);
        auto next = std::chrono::steady_clock::now();
        const auto window = analysisSizeAt (rate);
        const auto hop = hopSizeAt (rate);
        int windows = 0;
        int position = 0;

        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < blockSize; ++i)
                block[static_cast<size_t> (i)] = 0.1f * std::sin (static_cast<float> (b * blockSize + i) * 0.02f);

            engine->captureSamples (block.data(), blockSize);

            for (int i = 0; i < blockSize; ++i, ++position)
                if (position >= window - 1 && (position - (window - 1)) % hop == 0)
                    ++windows;

            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (next);
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        engine->stopWorkerThread();
        fraction = static_cast<double> (engine->targetResponse.blocksProcessed) / std::max (1, windows);
    }

    state.counters["analysed_fraction"] = fraction;
}
} // namespace

BENCHMARK (computeIrLive)->Unit (benchmark::kMillisecond);
BENCHMARK (computeDeltaResponse)->Unit (benchmark::kMillisecond);
BENCHMARK (computeDeltaResponseOfALossyTarget)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (fullRecompute)->Arg (48000)->Arg (96000)->Unit (benchmark::kMillisecond);
BENCHMARK (recomputeWithNewPair)->Unit (benchmark::kMillisecond);
BENCHMARK (recomputeAtHostRate)->Arg (48000)->Arg (96000)->Arg (192000)->Unit (benchmark::kMillisecond);
BENCHMARK (analyseOneWindow)->Arg (48000)->Arg (192000)->Unit (benchmark::kMillisecond);
BENCHMARK (workerKeepsUp)->Arg (44100)->Arg (48000)->Arg (96000)->Arg (192000)->Iterations (1)->Unit (benchmark::kSecond);
