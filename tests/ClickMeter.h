#pragma once

#include "EngineFixture.h"
#include "engine/ParameterTables.h"
#include "plugin/PluginProcessor.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

// Listens for clicks the way an engineer's analyser would: a pure 50 Hz sine
// at -6 dBFS streams through processBlock in host-sized blocks at 48 kHz, and
// the output is high-passed at 2 kHz (4th order). The steady output, corrected
// or not, leaves next to nothing there, so a step anywhere in the output
// shows up as a peak.
class ClickMeter
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr double frequency = 50.0;
    static constexpr float amplitude = 0.5f;

    ClickMeter (MarlowickAudioProcessor& processorToUse, int hostBlockSize)
        : processor (processorToUse),
          blockSize (hostBlockSize),
          buffer (std::max ({ 2, processorToUse.getTotalNumInputChannels(), processorToUse.getTotalNumOutputChannels() }), hostBlockSize)
    {
        for (auto& coefficients : juce::dsp::FilterDesign<double>::designIIRHighpassHighOrderButterworthMethod (2000.0, sampleRate, 4))
            highPass.emplace_back (coefficients);
    }

    // Streams the sine for a while, calling afterBlock after every block (by
    // default one turn of a stopped worker, standing for a fast one), and
    // returns the peak of the high-passed output in dBFS.
    double play (double seconds, const std::function<void()>& afterBlock = {})
    {
        return playBlocks (static_cast<int> (std::ceil (seconds * sampleRate / blockSize)), afterBlock);
    }

    double playBlocks (int blocks, const std::function<void()>& afterBlock = {})
    {
        auto peak = 0.0;
        juce::MidiBuffer midi;

        for (int block = 0; block < blocks; ++block)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto x = amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * static_cast<double> (position + i) / sampleRate);
                buffer.setSample (0, i, static_cast<float> (x));
                buffer.setSample (1, i, static_cast<float> (x));
            }

            // The channels after the main input's, when the processor has a
            // sidechain: what the test plays there, or silence.
            for (int channel = 2; channel < buffer.getNumChannels(); ++channel)
                buffer.clear (channel, 0, blockSize);

            if (fillSidechain)
                fillSidechain (buffer, position);

            processor.processBlock (buffer, midi);
            position += blockSize;

            for (int i = 0; i < blockSize; ++i)
            {
                const auto y = static_cast<double> (buffer.getSample (0, i));
                output.push_back (buffer.getSample (0, i));
                auto filtered = y;

                for (auto& stage : highPass)
                    filtered = stage.processSample (filtered);

                peak = std::max (peak, std::abs (filtered));
            }

            if (afterBlock)
                afterBlock();
            else
                processor.spectrumController.runTurn();
        }

        return 20.0 * std::log10 (std::max (peak, 1e-12));
    }

    // Every output sample of channel 0 so far.
    std::vector<float> output;

    // Writes the sidechain's channels (2 and up) of a block that begins at a
    // sample position, before the processor takes it.
    std::function<void (juce::AudioBuffer<float>&, long)> fillSidechain;

private:
    MarlowickAudioProcessor& processor;
    const int blockSize;
    juce::AudioBuffer<float> buffer;
    std::vector<juce::dsp::IIR::Filter<double>> highPass;
    long position = 0;
};

// A processor at 48 kHz with a stopped worker (the meter runs its turns),
// whose spectra ask for +6 dB below about 150 Hz, with the correction heard
// and the sine already streaming steadily.
struct AuditionedLowBoost
{
    explicit AuditionedLowBoost (int blockSize)
        : processor (std::make_unique<MarlowickAudioProcessor>()),
          meter (*processor, blockSize)
    {
        // The worker's first turn (the recompute the constructor asks for) is
        // over before it stops, so that every session starts alike.
        auto& engine = processor->spectrumController;
        while (engine.needsRecompute.load())
            std::this_thread::yield();
        engine.stopWorkerThread();
        processor->prepareToPlay (ClickMeter::sampleRate, blockSize);

        reshapeSide (engine, Quillmatch::Side::target, 1, [] (int k)
                     { return k * ClickMeter::sampleRate / 16384.0 < 150.0 ? 2.0f : 1.0f; });
        reshapeSide (engine, Quillmatch::Side::source, 1, [] (int)
                     { return 1.0f; });

        set (Quillmatch::Audition, 1.0f);
        engine.runTurn();
        meter.play (0.5);
    }

    void set (int index, float value)
    {
        processor->valueTreeState.getParameter (Quillmatch::ParameterIds[index])->setValueNotifyingHost (value);
    }

    // Amount dragged from 50 % to 100 % over 200 ms in 20 steps, each
    // recomputed at once: the peak while it moves.
    double dragAmountUp()
    {
        auto peak = -200.0;

        for (int step = 1; step <= 20; ++step)
        {
            set (Quillmatch::Amount, 0.5f + 0.025f * static_cast<float> (step));
            peak = std::max (peak, meter.play (0.01));
        }

        return peak;
    }

    std::unique_ptr<MarlowickAudioProcessor> processor;
    ClickMeter meter;
};
