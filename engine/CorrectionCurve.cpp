#include "engine/CorrectionCurve.h"

#include "engine/Regrid.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <optional>

namespace Quillmatch
{
namespace
{
// Position of a frequency on a log scale running from 30 Hz (0) to 22 kHz (1).
// The constants are log10 (22000), log10 (30) / log10 (22000) and one minus
// that, written out as the single-precision values the curve has always been
// computed with, so that every curve keeps its values bit for bit.
float logPosition (float hz) noexcept
{
    return (std::log10 (hz) / 4.3424225f - 0.34016064f) / 0.6598394f;
}

float fromDecibels (float db) noexcept
{
    return std::pow (10.0f, db * 0.05f);
}

// How much a frequency counts towards loudness: the power gain of the
// ITU-R BS.1770 K-weighting (its high-pass and high shelf, as the standard
// gives them at 48 kHz) at hz.
double loudnessWeight (double hz)
{
    const auto w = 2.0 * 3.141592653589793 * std::min (hz, 20000.0) / 48000.0;
    const std::complex<double> z1 = std::polar (1.0, -w), z2 = z1 * z1;
    const auto shelf = (1.53512485958697 - 2.69169618940638 * z1 + 1.19839281085285 * z2) / (1.0 - 1.69065929318241 * z1 + 0.73248077421585 * z2);
    const auto highPass = (1.0 - 2.0 * z1 + z2) / (1.0 - 1.99004745483398 * z1 + 0.99007225036621 * z2);
    return std::norm (shelf * highPass);
}

// The log of the scale that keeps a source's loudness through gains (its
// power from 20 Hz to 20 kHz, or the host's Nyquist frequency, weighed as
// loudness weighs frequencies), or without a recorded source the one that
// makes the gains average 0 dB over those octaves; nothing when neither can
// be told.
std::optional<double> loudnessLogScale (const std::vector<float>& gains, int hostRate, const FrequencyResponse* recordedSource)
{
    const auto size = static_cast<int> (gains.size());
    const auto half = size / 2;
    const auto binWidth = static_cast<double> (hostRate) / static_cast<double> (size);
    double before = 0.0, after = 0.0, weightedLog = 0.0, weights = 0.0;

    for (int k = 1; k < half; ++k)
    {
        const auto hz = k * binWidth;
        const auto gain = static_cast<double> (gains[k]);

        if (hz < 20.0 || hz > 20000.0 || ! (gain > 0.0) || ! std::isfinite (gain))
            continue;

        const auto magnitude = recordedSource != nullptr ? static_cast<double> (recordedSource->magnitudes[static_cast<size_t> (k)]) : 0.0;
        const auto power = magnitude * magnitude * loudnessWeight (hz);
        before += power;
        after += power * gain * gain;

        // Each bin weighs as its share of an octave, so every octave counts
        // alike however many bins it holds.
        weightedLog += std::log (gain) / hz;
        weights += 1.0 / hz;
    }

    const auto keepsPower = recordedSource != nullptr && before > 0.0 && after > 0.0;

    if (! keepsPower && weights <= 0.0)
        return std::nullopt;

    return keepsPower ? 0.5 * std::log (before / after) : -weightedLog / weights;
}

// A curve has a shape and no level. Against a recorded source, the ratio it
// gives is scaled so the source keeps its loudness through the correction;
// against another curve or none, so the correction averages 0 dB. Either
// way only the gains' own ratio moves the level.
void levelCurveRatio (std::vector<float>& ratio, int hostRate, float gains, const FrequencyResponse* recordedSource)
{
    const auto logScale = loudnessLogScale (ratio, hostRate, recordedSource);

    if (! logScale.has_value())
        return;

    const auto scale = static_cast<float> (std::exp (*logScale + std::log (static_cast<double> (gains))));

    for (auto& gain : ratio)
        gain *= scale;
}
} // namespace

bool CorrectionCurve::build (const FrequencyResponse& targetSide, const FrequencyResponse& sourceSide, const CurveSettings& settings, std::vector<float>& curve,
                             BandEdgesFound& bandEdges)
{
    // The curve stands on the host's grid; a side that stands for another
    // rate or grid is read on it, so the correction keeps its frequencies
    // whatever rate the host runs at.
    const auto hostRate = settings.hostRate;
    const auto gridSize = analysisSizeAt (hostRate);
    const auto half = gridSize / 2;
    ratio.assign (static_cast<size_t> (gridSize), 0.0f);
    smoothed.assign (static_cast<size_t> (gridSize), 0.0f);
    curve.assign (static_cast<size_t> (gridSize), 0.0f);

    const auto& target = onGridOf (targetSide, hostRate, targetOnGrid);
    const auto& source = onGridOf (sourceSide, hostRate, sourceOnGrid);
    const auto targetCount = target.blocksProcessed;
    const auto sourceCount = source.blocksProcessed;

    bandEdges = {};

    if (targetCount == 0)
        return false;

    const auto targetScale = settings.gainTarget / static_cast<float> (targetCount);

    if (sourceCount != 0)
    {
        const auto sourceScale = settings.gainSource / static_cast<float> (sourceCount);

        for (int k = 0; k < gridSize; ++k)
            ratio[k] = (target.magnitudes[k] * targetScale) / (source.magnitudes[k] * sourceScale);

        // A side's Nyquist bin is read as the bin below it: a spectrum file
        // does not hold it, and a side loaded from one gives the curve of the
        // side it was saved from.
        ratio[half] = ratio[half - 1];

        // Past where either side's content ends, the ratio is one of empty
        // bins: the correction holds its value at the edge instead.
        if (! settings.matchWholeBand)
        {
            bandEdges.target = findSideBand (targetSide, hostRate);
            bandEdges.source = findSideBand (sourceSide, hostRate);
            bandEdges.held = heldBand (bandEdges.target, bandEdges.source);
            holdOutsideBand (ratio, hostRate, bandEdges.held);
        }
    }
    else
    {
        for (int k = 0; k < gridSize; ++k)
            ratio[k] = target.magnitudes[k] * targetScale;
    }

    if (target.isCurve || (sourceCount != 0 && source.isCurve))
        levelCurveRatio (ratio, hostRate, settings.gainTarget / (sourceCount != 0 ? settings.gainSource : 1.0f), sourceCount != 0 && ! source.isCurve ? &source : nullptr);

    smoother.smooth (ratio.data(), smoothed.data(), half, settings.smoothing * 4.0f, hostRate);

    for (int i = 1; i < half; ++i)
        smoothed[gridSize - i] = smoothed[i];

    const auto lowFade = sourceCount != 0 && settings.lowsFade;
    const auto highFade = sourceCount != 0 && settings.highsFade;
    const auto lowCut = settings.lowCutHz;
    const auto highCut = settings.highCutHz;
    // The rate times 1 / the grid's size (exact in binary), in that order, as
    // the bin frequencies have always been computed.
    const auto binWidth = static_cast<float> (hostRate) * (1.0f / static_cast<float> (gridSize));
    const auto lowStart = logPosition (lowCut / 2.0f);
    const auto lowSpan = logPosition (lowCut) - lowStart;
    const auto highStart = logPosition (highCut);
    const auto highSpan = logPosition (2.0f * highCut) - highStart;

    for (int i = 0; i < half; ++i)
    {
        const auto f = static_cast<float> (i) * binWidth;
        auto v = smoothed[i];

        if (lowFade)
        {
            if (lowCut / 2.0f >= f)
            {
                v = 1.0f;
            }
            else if (f < lowCut)
            {
                const auto gainDb = 20.0f * std::log10 (smoothed[i]);
                const auto t = (logPosition (f) - lowStart) / lowSpan;
                v = fromDecibels (t * gainDb);
            }
        }

        if (highFade && f > highCut)
        {
            if (f < 2.0f * highCut)
            {
                const auto gainDb = 20.0f * std::log10 (v);
                const auto t = (logPosition (f) - highStart) / highSpan;
                v = fromDecibels ((1.0f - t) * gainDb);
            }
            else
            {
                v = 1.0f;
            }
        }

        curve[i] = v;

        if (i >= 1)
            curve[gridSize - i] = v;
    }

    const auto blend = settings.amount;

    for (int i = 0; i < half; ++i)
    {
        curve[i] = curve[i] * blend + (1.0f - blend);

        if (i >= 1)
            curve[gridSize - i] = curve[i];
    }

    curve[half] = curve[half - 1];

    // Level Match keeps the source's loudness through the finished shape, by
    // the rule a curve's level follows; the bounds stay the last step, so a
    // limit holds however the level moves.
    levelScale = 1.0f;

    if (settings.levelMatch)
    {
        if (const auto logScale = loudnessLogScale (curve, hostRate, sourceCount != 0 && ! source.isCurve ? &source : nullptr))
        {
            levelScale = static_cast<float> (std::exp (*logScale));

            for (auto& gain : curve)
                gain *= levelScale;
        }
    }

    // The default bounds, 0 and infinity, hold every curve as it is.
    for (auto& gain : curve)
        gain = std::clamp (gain, settings.floor, settings.ceiling);

    return true;
}

} // namespace Quillmatch
