#pragma once

#include <complex>
#include <vector>

namespace Quillmatch
{

// Turns a correction curve into a minimum-phase impulse response. No threads
// and no shared state: it keeps only its working spectra, allocated once, so
// one synthesis serves one caller at a time.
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

private:
    // Two complex arrays the transforms alternate between, and the
    // magnitudes of the zero-phase spectrum.
    std::vector<std::complex<float>> first;
    std::vector<std::complex<float>> second;
    std::vector<float> magnitudes;
};

} // namespace Quillmatch
