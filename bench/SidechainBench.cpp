#include "engine/ParameterTable.h"
#include "engine/SpectrumController.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace Quillmatch;

namespace
{
// Both sides capture at once, the target from the second input (a sidechain)
// and the source from the main one, fed at real-time pace in host blocks with
// the worker running: the fraction of each side's complete windows that was
// analysed (1 when none is lost).
void bothSidesKeepUp (benchmark::State& state)
{
    const auto rate = static_cast<int> (state.range (0));
    const auto blockSize = static_cast<int> (state.range (1));
    constexpr double seconds = 3.0;
    double targetFraction = 0.0;
    double sourceFraction = 0.0;

    for (auto _ : state)
    {
        auto engine = std::make_unique<SpectrumController>();
        engine->hostSampleRate.store (rate);
        engine->openSecondInput (true);
        engine->listenToSecondInput (Side::target, true);
        engine->setCapture (Side::target, true);
        engine->setCapture (Side::source, true);

        std::vector<float> main (static_cast<size_t> (blockSize));
        std::vector<float> second (static_cast<size_t> (blockSize));
        const auto blocks = static_cast<int> (seconds * rate / blockSize);
        const auto period = std::chrono::duration<double> (static_cast<double> (blockSize) / rate);
        auto next = std::chrono::steady_clock::now();

        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto t = static_cast<float> (b * blockSize + i);
                main[static_cast<size_t> (i)] = 0.1f * std::sin (t * 0.02f);
                second[static_cast<size_t> (i)] = 0.1f * std::sin (t * 0.05f);
            }

            engine->captureSamples (main.data(), blockSize);
            engine->captureSecondSamples (second.data(), blockSize);
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (next);
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (200));
        engine->stopWorkerThread();

        const auto samples = blocks * blockSize;
        const auto windows = samples < fftSize ? 0 : (samples - fftSize) / hopSize + 1;
        targetFraction = static_cast<double> (engine->targetResponse.blocksProcessed) / std::max (1, windows);
        sourceFraction = static_cast<double> (engine->sourceResponse.blocksProcessed) / std::max (1, windows);
    }

    state.counters["target_analysed"] = targetFraction;
    state.counters["source_analysed"] = sourceFraction;
}

// One update of a following correction: a window of each side added to its
// running average, then the curve, the response and a new convolver pair.
void followUpdate (benchmark::State& state)
{
    auto engine = std::make_unique<SpectrumController> (false);
    auto values = parameterDefaults();

    for (size_t i = 0; i < values.size(); ++i)
        engine->paramValues[i].store (values[i]);

    engine->paramValues[Follow].store (0.5f);
    engine->hostSampleRate.store (48000);
    engine->ReapplyAllParams();
    engine->setCapture (Side::target, true);

    std::vector<float> window (static_cast<size_t> (fftSize));
    auto phase = 0.0f;

    for (auto _ : state)
    {
        phase += 0.1f;

        for (size_t i = 0; i < window.size(); ++i)
            window[i] = 0.1f * std::sin (static_cast<float> (i) * (0.01f + 0.001f * std::sin (phase)));

        engine->captureTarget.store (true);
        engine->captureSource.store (false);
        engine->analyseWindow (window.data(), -20.0f);
        engine->captureTarget.store (false);
        engine->captureSource.store (true);
        engine->analyseWindow (window.data(), -20.0f);
        engine->recompute();
    }
}
} // namespace

BENCHMARK (bothSidesKeepUp)
    ->ArgNames ({ "rate", "block" })
    ->ArgsProduct ({ { 44100, 192000 }, { 64, 4096 } })
    ->Args ({ 96000, 16384 })
    ->Iterations (1)
    ->Unit (benchmark::kSecond);
BENCHMARK (followUpdate)->Unit (benchmark::kMillisecond);
