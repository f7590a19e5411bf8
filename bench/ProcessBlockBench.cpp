#include "CorrectionFixture.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace
{
enum Mode
{
    idle,
    capture,
    liveFft,
    audition,

    // Auditioning a correction per channel (Match Mode): two responses, and
    // for Mid/Side the encoding and decoding around them.
    auditionMidSide,
    auditionLeftRight,

    // Auditioning with a sidechain connected (its loudness and the
    // output's measured all the time), and hearing the reference instead.
    auditionWithSidechain,
    hearReference
};

// processBlock cost per mode, host rate and phase, stereo, with a real
// live response published by the engine (8192 taps at 48 kHz, 16384 at
// 96 kHz, 32768 at 192 kHz: the same 170 ms). In linear phase the dry signal
// is delayed too.
void processBlockCost (benchmark::State& state)
{
    const auto mode = static_cast<Mode> (state.range (0));
    const auto blockSize = static_cast<int> (state.range (1));
    const auto rate = static_cast<double> (state.range (2));
    const auto linear = state.range (3) != 0;

    auto processor = std::make_unique<MarlowickAudioProcessor>();
    auto& engine = processor->spectrumController;
    engine.stopWorkerThread();
    const auto withSidechain = mode == auditionWithSidechain || mode == hearReference;

    if (withSidechain)
        processor->setBusesLayout ({ { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo() }, { juce::AudioChannelSet::stereo() } });

    processor->prepareToPlay (rate, blockSize);

    giveCorrection (engine);
    const auto perChannel = mode == auditionMidSide || mode == auditionLeftRight;
    processor->valueTreeState.getParameter ("HearReference")->setValueNotifyingHost (mode == hearReference ? 1.0f : 0.0f);

    if (perChannel)
        processor->valueTreeState.getParameter ("MatchMode")->setValueNotifyingHost (mode == auditionMidSide ? 0.5f : 1.0f);

    processor->valueTreeState.getParameter ("Phase")->setValueNotifyingHost (linear ? 1.0f : 0.0f);

    engine.recompute();
    engine.captureTarget.store (mode == capture);
    engine.live.store (mode == liveFft);
    engine.audition.store (mode == audition || mode == liveFft || perChannel || withSidechain);

    juce::AudioBuffer<float> buffer (withSidechain ? 4 : 2, blockSize);
    juce::MidiBuffer midi;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (c, i, 0.25f * std::sin (static_cast<float> (i) * 0.03f));

    for (auto _ : state)
    {
        processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        engine.captureRing.take();
    }

    const auto seconds = static_cast<double> (blockSize) / rate;
    state.counters["realtime_factor"] = benchmark::Counter (seconds * static_cast<double> (state.iterations()),
                                                            benchmark::Counter::kIsRate);
}

// A render of one auditioning instance, blocks of 512 at 48 kHz with the
// worker running, as the host renders it: in real time mode (the host's
// render without pacing) and offline (the audio thread runs the worker's
// turns itself). Reported in times real time, with whether the correction
// was heard at the end.
void renderSpeed (benchmark::State& state)
{
    const auto offline = state.range (0) != 0;
    constexpr int blockSize = 512;
    constexpr double rate = 48000.0;
    auto processor = std::make_unique<MarlowickAudioProcessor>();
    auto& engine = processor->spectrumController;
    processor->prepareToPlay (rate, blockSize);

    giveCorrection (engine);

    processor->valueTreeState.getParameter ("Audition")->setValueNotifyingHost (1.0f);
    engine.requestRecompute();
    processor->setNonRealtime (offline);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (c, i, 0.25f * std::sin (static_cast<float> (i) * 0.03f));

    // In real time mode the correction arrives from the worker while blocks
    // come at the host's pace (a render faster than that never lets a new
    // correction catch up), so the timing starts after half a second of
    // playback, once it is heard.
    for (int block = 0; block < 400 && (block < 50 || ! engine.player.isSettled()); ++block)
    {
        processor->processBlock (buffer, midi);
        std::this_thread::sleep_for (std::chrono::duration<double> (blockSize / rate));
    }

    juce::AudioBuffer<float> input (buffer);

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        processor->processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.counters["heard"] = engine.player.isSettled() ? 1.0 : 0.0;
    state.counters["realtime_factor"] = benchmark::Counter (static_cast<double> (blockSize) / rate * static_cast<double> (state.iterations()),
                                                            benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (renderSpeed)->ArgName ("offline")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

BENCHMARK (processBlockCost)
    ->ArgNames ({ "mode", "block", "rate", "linear" })
    ->ArgsProduct ({ { idle, capture, liveFft, audition }, { 64, 512 }, { 48000 }, { 0, 1 } })
    ->Args ({ audition, 512, 96000, 0 })
    ->Args ({ audition, 512, 96000, 1 })
    ->Args ({ audition, 512, 192000, 0 })
    ->Args ({ audition, 512, 192000, 1 })
    ->Args ({ auditionMidSide, 512, 48000, 0 })
    ->Args ({ auditionMidSide, 512, 48000, 1 })
    ->Args ({ auditionLeftRight, 512, 48000, 0 })
    ->Args ({ auditionLeftRight, 512, 48000, 1 })
    ->Args ({ auditionMidSide, 512, 192000, 0 })
    ->Args ({ auditionMidSide, 512, 192000, 1 })
    ->Args ({ auditionWithSidechain, 512, 48000, 0 })
    ->Args ({ hearReference, 512, 48000, 0 })
    ->Unit (benchmark::kMicrosecond);
