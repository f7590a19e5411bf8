// What a user hears and what the audio thread pays when the correction
// changes while it is heard: the click each kind of change leaves, how soon
// the output settles after a knob move on real-time-paced audio, and the
// cost of the worst block of a switch against a steady block.
#include "../tests/ClickMeter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace Quillmatch;

namespace
{
// The peak above 2 kHz, in dBFS, around each event of a session streaming
// a 50 Hz sine in 64-sample blocks with +6 dB below 150 Hz heard.
void clickPeaks (benchmark::State& state)
{
    const auto measure = [] (const std::function<void (AuditionedLowBoost&)>& happen)
    {
        AuditionedLowBoost session (64);
        happen (session);
        return session.meter.play (0.3);
    };

    std::map<std::string, double> peaks;

    // The drag reports its peak while moving and in the 300 ms after.
    for (auto _ : state)
    {
        peaks["steady"] = measure ([] (AuditionedLowBoost&) {});
        peaks["amount_100_to_50"] = measure ([] (AuditionedLowBoost& s)
                                             { s.set (Amount, 0.5f); });
        peaks["smooth_0_to_40"] = measure ([] (AuditionedLowBoost& s)
                                           { s.set (Smooth, 0.4f); });
        peaks["audition_off"] = measure ([] (AuditionedLowBoost& s)
                                         { s.set (Audition, 0.0f); });
        peaks["audition_on"] = measure ([] (AuditionedLowBoost& s)
                                        {
            s.set (Audition, 0.0f);
            s.meter.play (1.0);
            s.set (Audition, 1.0f); });
        peaks["drag_50_to_100_over_200ms"] = measure ([&] (AuditionedLowBoost& s)
                                                      {
            s.set (Amount, 0.5f);
            s.meter.play (0.3);
            peaks["drag_while_moving"] = s.dragAmountUp(); });
    }

    for (const auto& [name, peak] : peaks)
        state.counters[name + "_dBFS"] = peak;
}

// Real-time-paced audio with the worker running: Amount moves from 100 % to
// 50 % and the time until the output is the new correction applied to all
// the input (within -100 dB of it) is measured.
void settleTime (benchmark::State& state)
{
    const auto blockSize = static_cast<int> (state.range (0));
    std::vector<double> settles;

    for (auto _ : state)
    {
        auto processor = std::make_unique<MarlowickAudioProcessor>();
        auto& engine = processor->spectrumController;
        processor->prepareToPlay (ClickMeter::sampleRate, blockSize);
        {
            const auto turns = engine.holdTurns();
            reshapeSide (engine, Quillmatch::Side::target, 1, [] (int k)
                         { return 1.0f + 0.5f * std::sin (static_cast<float> (k) * 0.02f); });
            reshapeSide (engine, Quillmatch::Side::source, 1, [] (int)
                         { return 1.0f; });
        }
        processor->valueTreeState.getParameter (Quillmatch::ParameterIds[Audition])->setValueNotifyingHost (1.0f);

        const auto seconds = 1.5;
        const auto blocks = static_cast<int> (seconds * ClickMeter::sampleRate / blockSize);
        const auto moveBlock = blocks / 2;
        juce::Random random (7);
        std::vector<float> input, output;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const auto period = std::chrono::duration<double> (blockSize / ClickMeter::sampleRate);
        auto due = std::chrono::steady_clock::now();

        for (int block = 0; block < blocks; ++block)
        {
            if (block == moveBlock)
                processor->valueTreeState.getParameter (Quillmatch::ParameterIds[Amount])->setValueNotifyingHost (0.5f);

            for (int i = 0; i < blockSize; ++i)
            {
                const auto x = 0.2f * (random.nextFloat() - 0.5f);
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
                input.push_back (x);
            }

            processor->processBlock (buffer, midi);
            output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
            due += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (due);
        }

        engine.stopWorkerThread();
        const auto reference = makeConvolverPair (engine.liveIr);
        std::vector<float> expected (input.size());
        reference->leftConvolver.process (input.data(), expected.data(), input.size());

        auto last = static_cast<size_t> (moveBlock * blockSize);
        for (auto n = last; n < output.size(); ++n)
            if (std::abs (output[n] - expected[n]) > 1e-5f)
                last = n;

        settles.push_back (static_cast<double> (last - static_cast<size_t> (moveBlock * blockSize)) / ClickMeter::sampleRate * 1000.0);
    }

    std::sort (settles.begin(), settles.end());
    state.counters["settle_median_ms"] = settles[settles.size() / 2];
    state.counters["settle_worst_ms"] = settles.back();
}

// One cycle: two quick knob moves, so the second pair waits for the first
// switch and is caught up before its own (the costliest case), with every
// processBlock timed until everything has settled, then steady blocks. The
// cycle is the same every time, so the median at each block of it is free of
// the preemptions a shared machine adds; the worst of those medians is
// compared with the median steady block.
void switchBlockCost (benchmark::State& state)
{
    const auto blockSize = static_cast<int> (state.range (0));
    AuditionedLowBoost session (blockSize);
    auto& processor = *session.processor;
    auto& engine = processor.spectrumController;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    long position = 0;
    std::vector<std::vector<double>> switchBlocks;
    std::vector<double> steadyBlocks;
    auto amount = 1.0f;

    const auto timedBlock = [&]
    {
        for (int i = 0; i < blockSize; ++i, ++position)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, i, 0.5f * std::sin (static_cast<float> (position % 960) * 6.2831853f / 960.0f));

        const auto start = std::chrono::steady_clock::now();
        processor.processBlock (buffer, midi);
        return std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count();
    };

    for (auto _ : state)
    {
        std::vector<double> cycle;

        for (int move = 0; move < 2; ++move)
        {
            amount = amount > 0.75f ? 0.5f : 1.0f;
            session.set (Amount, amount);
            engine.runTurn();
            cycle.push_back (timedBlock());
            cycle.push_back (timedBlock());
        }

        while (! engine.player.isSettled() || engine.convolvers.hasPending())
            cycle.push_back (timedBlock());

        engine.runTurn();
        switchBlocks.resize (std::max (switchBlocks.size(), cycle.size()));

        for (size_t block = 0; block < cycle.size(); ++block)
            switchBlocks[block].push_back (cycle[block]);

        for (int block = 0; block < 32; ++block)
            steadyBlocks.push_back (timedBlock());

        state.SetIterationTime (*std::max_element (cycle.begin(), cycle.end()) * 1e-6);
    }

    const auto median = [] (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return values[values.size() / 2];
    };

    auto worst = 0.0;

    for (const auto& times : switchBlocks)
        if (times.size() * 2 >= switchBlocks.front().size())
            worst = std::max (worst, median (times));

    const auto steady = median (steadyBlocks);
    state.counters["steady_block_us"] = steady;
    state.counters["worst_switch_block_us"] = worst;
    state.counters["ratio"] = worst / steady;
    state.counters["switch_blocks"] = static_cast<double> (switchBlocks.size());
}
} // namespace

BENCHMARK (clickPeaks)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (settleTime)->ArgName ("block")->Arg (64)->Arg (512)->Iterations (5)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (switchBlockCost)->ArgName ("block")->Arg (64)->Arg (512)->UseManualTime()->Unit (benchmark::kMicrosecond);
