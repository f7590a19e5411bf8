#include "engine/ParameterTable.h"
#include "engine/SpectrumController.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace Quillmatch;

namespace
{
// A manual engine with a captured target and source, the processor's
// defaults but some smoothing and both fades, so the curve and the responses
// are real work.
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

    for (int k = 0; k < SpectrumController::fftSize; ++k)
    {
        const auto bin = static_cast<float> (std::min (k, SpectrumController::fftSize - k));
        engine->targetResponse.magnitudes[static_cast<size_t> (k)] = 1.0f + 0.5f * std::sin (bin * 0.01f);
        engine->sourceResponse.magnitudes[static_cast<size_t> (k)] = 1.0f + 0.3f * std::cos (bin * 0.003f);
    }

    engine->targetResponse.blocksProcessed = 1;
    engine->sourceResponse.blocksProcessed = 1;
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

// The argument is the export rate: at the host rate (the default) the export
// is the live response itself, at any other rate a second synthesis.
void fullRecompute (benchmark::State& state)
{
    auto engine = matchedEngine();
    engine->irSampleRate.store (static_cast<int> (state.range (0)));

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

void analyseOneWindow (benchmark::State& state)
{
    auto engine = matchedEngine();
    engine->captureTarget.store (true);
    std::vector<float> window (SpectrumController::fftSize);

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
        int windows = 0;
        int position = 0;

        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < blockSize; ++i)
                block[static_cast<size_t> (i)] = 0.1f * std::sin (static_cast<float> (b * blockSize + i) * 0.02f);

            engine->captureSamples (block.data(), blockSize);

            for (int i = 0; i < blockSize; ++i, ++position)
                if (position >= 16383 && (position - 16383) % 2048 == 0)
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
BENCHMARK (fullRecompute)->Arg (48000)->Arg (96000)->Unit (benchmark::kMillisecond);
BENCHMARK (recomputeWithNewPair)->Unit (benchmark::kMillisecond);
BENCHMARK (analyseOneWindow)->Unit (benchmark::kMillisecond);
BENCHMARK (workerKeepsUp)->Arg (44100)->Arg (48000)->Arg (96000)->Arg (192000)->Iterations (1)->Unit (benchmark::kSecond);
