#include "plot/FrequencyPlot.h"

#include "engine/MatchingCore.h"
#include "plot/EmbeddedFonts.h"
#include "plot/HeldBandShade.h"
#include "plot/LimitLines.h"
#include "plot/PlotGrid.h"
#include "plot/PlotScale.h"

namespace
{
const juce::Colour targetColour { 0xb2357ec2 };
const juce::Colour sourceColour { 0xb2e58f2d };
const juce::Colour curveColour { 0xccf0f0f0 };

juce::PathStrokeType curveStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt };
}

// The average spectrum of one side; an empty side has no finite value.
void averageOf (const Quillmatch::FrequencyResponse& response, float gain, std::vector<float>& out)
{
    const auto factor = gain / static_cast<float> (response.blocksProcessed);
    out.resize (response.magnitudes.size());

    for (size_t bin = 0; bin < out.size(); ++bin)
        out[bin] = response.magnitudes[bin] * factor;
}

// The average of the live frames on the host's grid of size bins; a frame
// analysed at another rate before a change stands on another grid, and is
// left out.
void averageOfFrames (const std::vector<std::vector<float>>& frames, size_t size, std::vector<float>& out)
{
    out.assign (size, 0.0f);
    auto counted = 0;

    for (const auto& frame : frames)
    {
        if (frame.size() != size)
            continue;

        for (size_t bin = 0; bin < size; ++bin)
            out[bin] += frame[bin];

        ++counted;
    }

    const auto count = static_cast<float> (counted);

    for (auto& value : out)
        value /= count;
}
} // namespace

FrequencyPlot::FrequencyPlot()
    : target (Quillmatch::fftSize), source (Quillmatch::fftSize), live (Quillmatch::fftSize),
      smoothedTarget (Quillmatch::fftSize), smoothedSource (Quillmatch::fftSize), smoothedLive (Quillmatch::fftSize)
{
    setOpaque (true);
}

FrequencyPlot::~FrequencyPlot() = default;

void FrequencyPlot::mouseMove (const juce::MouseEvent& event)
{
    hoverX = static_cast<int> (event.position.x);
    repaint();
}

void FrequencyPlot::mouseExit (const juce::MouseEvent&)
{
    hoverX = -1;
    repaint();
}

void FrequencyPlot::resized()
{
    repaint();
}

void FrequencyPlot::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1f1f1f));

    // The framework resolves a font that names no typeface through the
    // process's default look, which belongs to the host; the labels name
    // the editor's own.
    g.setFont (EmbeddedFonts::semiBoldFont (EmbeddedFonts::defaultHeight));

    if (controller == nullptr)
        return;

    const auto snapshot = controller->takeSnapshot();
    lastUpdateCounter = snapshot.updateCounter;

    if (showImpulseResponse)
        paintImpulseResponse (g, snapshot.exportedIr);
    else
        paintSpectrum (g, snapshot);
}

void FrequencyPlot::paintImpulseResponse (juce::Graphics& g, const std::vector<float>& samples) const
{
    const auto width = getWidth();
    const auto height = getHeight();

    g.setColour (juce::Colour (0x33ffffff));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.05f * static_cast<float> (height), static_cast<float> (width), 1.0f));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.95f * static_cast<float> (height), static_cast<float> (width), 1.0f));

    juce::Path path;
    auto started = false;
    const auto count = static_cast<float> (samples.size());

    for (size_t i = 0; i < samples.size(); ++i)
    {
        const auto x = static_cast<float> (i) / count * static_cast<float> (width - 10) + 5.0f;
        const auto scaled = samples[i] * static_cast<float> (height);
        const auto y = static_cast<float> (static_cast<double> (height / 2) - 0.45 * static_cast<double> (scaled));

        if (! std::isfinite (y))
            continue;

        if (started)
            path.lineTo (x, y);
        else
            path.startNewSubPath (x, y);

        started = true;
    }

    g.setColour (juce::Colour (0xd9f0f0f0));
    g.strokePath (path, curveStroke (1.0f));
}

void FrequencyPlot::paintSpectrum (juce::Graphics& g, const Quillmatch::EngineSnapshot& snapshot)
{
    using namespace PlotColumns;

    const auto width = getWidth();
    const auto height = getHeight();
    PlotGrid::paint (g, width, height);

    // Every curve stands on the host's grid, the correction's.
    const auto size = snapshot.deltaResponse.size();
    averageOf (snapshot.target, snapshot.gainTarget, target);
    averageOf (snapshot.source, snapshot.gainSource, source);
    averageOfFrames (snapshot.liveFrames, size, live);

    for (auto* smoothed : { &smoothedTarget, &smoothedSource, &smoothedLive })
        smoothed->resize (size);

    const auto smoothingWidth = controller->smoothing.load() * 4.0f;
    const auto half = static_cast<int> (size / 2);
    smoother.smooth (target.data(), smoothedTarget.data(), half, smoothingWidth, snapshot.hostSampleRate);
    smoother.smooth (source.data(), smoothedSource.data(), half, smoothingWidth, snapshot.hostSampleRate);
    smoother.smooth (live.data(), smoothedLive.data(), half, smoothingWidth, snapshot.hostSampleRate);

    const auto* correction = snapshot.deltaResponse.data();
    const auto hasSecond = ! snapshot.secondDeltaResponse.empty();
    const auto* secondCorrection = hasSecond ? snapshot.secondDeltaResponse.data() : correction;
    const auto columns = build ({ smoothedLive.data(), correction, smoothedSource.data(), smoothedTarget.data(), secondCorrection },
                                static_cast<int> (size), snapshot.hostSampleRate, width, hoverX);

    std::array<juce::Path, numCurves> paths;

    for (size_t index = 0; index < columns.columns.size(); ++index)
    {
        const auto& column = columns.columns[index];

        for (size_t curve = 0; curve < paths.size(); ++curve)
        {
            const auto x = static_cast<float> (column.x);
            const auto y = PlotScale::yForLevel (column.levels[curve], height);

            if (index == 0)
                paths[curve].startNewSubPath (x, y);
            else
                paths[curve].lineTo (x, y);
        }
    }

    const auto liveOnly = controller->live.load();

    if (liveOnly)
    {
        g.setColour (curveColour);
        g.strokePath (paths[liveCurve], curveStroke (2.0f));
    }
    else
    {
        if (snapshot.deltaValid)
        {
            HeldBandShade::paint (g, snapshot.heldBand, width, height);
            LimitLines::paint (g, controller->curveCeiling.load(), controller->curveFloor.load(), width, height);
        }

        g.setColour (sourceColour);
        g.strokePath (paths[sourceCurve], curveStroke (2.0f));
        g.setColour (targetColour);
        g.strokePath (paths[targetCurve], curveStroke (2.0f));
        g.setColour (curveColour);
        g.strokePath (paths[correctionCurve], curveStroke (1.1f));

        // The second channel's correction (the side's or the right's) in a
        // dashed line of the same colour.
        if (hasSecond)
        {
            juce::Path dashed;
            const float dashes[] = { 6.0f, 4.0f };
            curveStroke (1.1f).createDashedStroke (dashed, paths[secondCorrectionCurve], dashes, 2);
            g.fillPath (dashed);
        }
    }

    paintReadout (g, columns, liveOnly, correction, hasSecond ? secondCorrection : nullptr);
}

void FrequencyPlot::paintReadout (juce::Graphics& g, const PlotColumns::Result& columns, bool liveOnly, const float* correction, const float* secondCorrection) const
{
    if (columns.hoverBin < 0 || hoverX == -1)
        return;

    const auto width = getWidth();
    const auto height = getHeight();
    const auto bin = static_cast<size_t> (columns.hoverBin);

    struct Row
    {
        float value;
        juce::Colour colour;
    };

    std::vector<Row> rows;
    const auto addIfFinite = [&rows] (float value, juce::Colour colour)
    {
        const auto db = static_cast<float> (20.0 * std::log10 (static_cast<double> (value) + 1e-8));

        if (std::isfinite (db))
            rows.push_back ({ db, colour });
    };

    if (liveOnly)
    {
        addIfFinite (smoothedLive[bin], curveColour);
    }
    else
    {
        addIfFinite (smoothedTarget[bin], targetColour);
        addIfFinite (smoothedSource[bin], sourceColour);
        addIfFinite (correction[bin], curveColour);

        if (secondCorrection != nullptr)
            addIfFinite (secondCorrection[bin], curveColour.withMultipliedAlpha (0.7f));
    }

    g.setColour (juce::Colour (0x33000000));
    g.fillRect (width - 70, 0, 70, 25 + 15 * static_cast<int> (rows.size()));

    const auto cursorX = static_cast<float> (PlotScale::xForFrequency (columns.hoverFrequency, width));
    g.setColour (juce::Colour (0x80f0f0f0));
    g.drawLine (cursorX, 0.0f, cursorX, static_cast<float> (height), 1.0f);

    const auto right = juce::Justification::topRight;
    g.setColour (curveColour);
    g.drawText (juce::String (static_cast<int> (columns.hoverFrequency)) + "Hz", width - 155, 5, 150, 20, right, false);

    auto y = 20;

    for (const auto& row : rows)
    {
        g.setColour (row.colour);
        g.drawText (juce::String (row.value, 1) + "dB", width - 155, y, 150, 20, right, false);
        y += 15;
    }
}
