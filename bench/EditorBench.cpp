// The editor's costs: a full repaint of the frequency plot at design size
// (target, source, correction and live curves, with the hover read-out), at
// 48 kHz and on the finer grid of 192 kHz, and opening the whole window.
#include "editor/PluginEditor.h"
#include "engine/ParameterTable.h"
#include "plot/FrequencyPlot.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

using namespace Quillmatch;

namespace
{
void populate (SpectrumController& engine, float smoothing, int rate)
{
    engine.hostSampleRate.store (rate);

    auto values = parameterDefaults();
    values[Smooth] = smoothing;
    values[Lows] = 0.2f;
    values[Highs] = 0.9f;

    for (size_t i = 0; i < values.size(); ++i)
        engine.paramValues[i].store (values[i]);

    engine.ReapplyAllParams();

    const auto size = analysisSizeAt (rate);
    engine.targetResponse.clear (size);
    engine.sourceResponse.clear (size);

    for (int k = 1; k < size; ++k)
    {
        const auto bin = static_cast<float> (std::min (k, size - k));
        engine.targetResponse.magnitudes[static_cast<size_t> (k)] = 0.2f / std::sqrt (bin) * (1.0f + 0.3f * std::sin (bin * 0.01f));
        engine.sourceResponse.magnitudes[static_cast<size_t> (k)] = 0.1f / std::pow (bin, 0.3f);
    }

    for (auto* side : { &engine.targetResponse, &engine.sourceResponse })
    {
        side->blocksProcessed = 1;
        side->sampleRate = rate;
    }

    engine.recompute();

    const std::vector<float> frame (static_cast<size_t> (size), 0.01f);
    engine.replaceLiveFrames (std::vector<std::vector<float>> (SpectrumController::maxLiveFrames, frame));
}

// One paint as the timer's repaint triggers it, into a software image.
void plotRepaint (benchmark::State& state)
{
    SpectrumController engine (false);
    populate (engine, static_cast<float> (state.range (0)) / 100.0f, static_cast<int> (state.range (1)));

    FrequencyPlot plot;
    plot.controller = &engine;
    plot.setSize (954, 598);
    plot.hoverX = 509;

    juce::Image image (juce::Image::ARGB, 954, 598, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        plot.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (500, 300));
    }
}
BENCHMARK (plotRepaint)->Args ({ 0, 48000 })->Args ({ 50, 48000 })->Args ({ 100, 48000 })->Args ({ 50, 192000 })->ArgNames ({ "smooth%", "rate" })->Unit (benchmark::kMillisecond);

// Creating the editor for a live processor, as a host does when the user
// opens the window, and closing it again.
void openEditor (benchmark::State& state)
{
    MarlowickAudioProcessor processor { MarlowickAudioProcessorEditor::createFor };

    for (auto _ : state)
    {
        auto* editor = processor.createEditorIfNeeded();
        benchmark::DoNotOptimize (editor);
        processor.editorBeingDeleted (editor);
        delete editor;
    }
}
BENCHMARK (openEditor)->Unit (benchmark::kMillisecond);
} // namespace
