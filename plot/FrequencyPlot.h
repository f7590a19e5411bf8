#pragma once

#include "engine/SpectrumSmoother.h"
#include "plot/PlotColumns.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Quillmatch
{
class MatchingCore;
struct EngineSnapshot;
} // namespace Quillmatch

// The large display: target, source and correction curves (or the running
// live spectrum) over a log-frequency grid, or the export impulse response
// as a waveform. It owns no data: every paint takes a consistent snapshot of
// the engine, so it never reads a vector the worker is replacing.
class FrequencyPlot : public juce::Component
{
public:
    FrequencyPlot();
    ~FrequencyPlot() override;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    bool showImpulseResponse = false;
    int hoverX = -1;
    Quillmatch::MatchingCore* controller = nullptr;
    int lastUpdateCounter = -1;

private:
    void paintImpulseResponse (juce::Graphics& g, const std::vector<float>& samples) const;
    void paintSpectrum (juce::Graphics& g, const Quillmatch::EngineSnapshot& snapshot);
    void paintReadout (juce::Graphics& g, const PlotColumns::Result& columns, bool liveOnly, const float* correction, const float* secondCorrection) const;

    Quillmatch::SpectrumSmoother smoother;
    std::vector<float> target, source, live;
    std::vector<float> smoothedTarget, smoothedSource, smoothedLive;
};
