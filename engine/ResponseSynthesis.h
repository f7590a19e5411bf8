#pragma once

#include "engine/ResponsePhase.h"

#include <juce_dsp/juce_dsp.h>

#include <complex>
#include <vector>

namespace Quillmatch
{

// Turns a correction curve into an impulse response, minimum or linear
// phase, with the same magnitudes either way. No threads and no shared
// state: it keeps only its working spectra, allocated once, so one synthesis
// serves one caller at a time.
class ResponseSynthesis
{
public:
    // The response of a curve standing on the analysis grid at curveRate,
    // length samples at sampleRate (at most the synthesis size at that
    // rate), its tail faded out, and scaled to peak at 1 when normalised.
    // Empty when the length or a rate cannot be synthesised (peak: 0) or the
    // synthesis fails (peak left as it was); otherwise peak is the
    // response's (1 when normalised).
    std::vector<float> minimumPhase (const std::vector<float>& curve, int curveRate, int length, int sampleRate, bool normalise, float& peak);

    // The same curve's zero-phase response, made causal by half its length:
    // symmetric about sample length / 2, where its middle lies, each side's
    // outer fifth faded out. Empty and peak as minimumPhase has them.
    std::vector<float> linearPhase (const std::vector<float>& curve, int curveRate, int length, int sampleRate, bool normalise, float& peak);

    // The one of the two a phase asks for.
    std::vector<float> ofPhase (ResponsePhase phase, const std::vector<float>& curve, int curveRate, int length, int sampleRate, bool normalise, float& peak)
    {
        return phase == ResponsePhase::linear ? linearPhase (curve, curveRate, length, sampleRate, normalise, peak)
                                              : minimumPhase (curve, curveRate, length, sampleRate, normalise, peak);
    }

private:
    // The magnitudes both phases are built from, on the synthesis grid at
    // sampleRate: the curve's zero-phase spectrum taken once through the
    // time domain, its DC held under the lowest bin. Leaves the round trip's
    // spectrum in second, and returns the grid's transform; null (and peak
    // 0) when the length or a rate cannot be synthesised.
    const juce::dsp::FFT* buildMagnitudes (const std::vector<float>& curve, int curveRate, int length, int sampleRate, float& peak);

    // Two complex arrays the transforms alternate between, and the
    // magnitudes of the zero-phase spectrum.
    std::vector<std::complex<float>> first;
    std::vector<std::complex<float>> second;
    std::vector<float> magnitudes;
};

} // namespace Quillmatch
