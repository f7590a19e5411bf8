#pragma once

#include "engine/BandEdges.h"
#include "engine/FrequencyResponse.h"
#include "engine/SpectrumSmoother.h"

#include <limits>
#include <vector>

namespace Quillmatch
{

// What shapes a correction curve besides the two sides: the knobs' values as
// the curve reads them.
struct CurveSettings
{
    // The rate the curve stands for: its grid is the analysis at that rate.
    int hostRate = 48000;

    // Smooth, 0 to 1.
    float smoothing = 0.0f;

    // Lows and Highs: where the correction fades out, when they are on.
    bool lowsFade = false;
    float lowCutHz = 0.0f;
    bool highsFade = false;
    float highCutHz = 0.0f;

    // Amount, 0 to 1, and the sides' level trims as linear gains.
    float amount = 1.0f;
    float gainTarget = 1.0f;
    float gainSource = 1.0f;

    // Bounds of the correction as linear gains, its last step.
    float ceiling = std::numeric_limits<float>::infinity();
    float floor = 0.0f;

    // Whether the correction follows the sides' ratio past where either
    // side's content ends, rather than holding its value at the edge.
    bool matchWholeBand = false;

    // Level Match: the correction is scaled so the source keeps its
    // loudness through it (ITU-R BS.1770's weighting of its spectrum).
    bool levelMatch = false;
};

// Builds the correction curve of two sides: the ratio of the target's
// average spectrum to the source's (the target alone without a source),
// held past the band both sides hold, levelled when a side is a curve,
// smoothed, faded out below Lows and above Highs, blended by Amount, scaled
// by Level Match and bounded. No threads and no shared state: it keeps only its scratch
// arrays, so one builder serves one caller at a time.
class CorrectionCurve
{
public:
    // Writes the curve (the analysis grid at the host rate, mirrored) and
    // what was found of the sides' bands, and reports whether there is a
    // curve: none while the target is empty (the curve is then all zeros).
    bool build (const FrequencyResponse& target, const FrequencyResponse& source, const CurveSettings& settings, std::vector<float>& curve,
                BandEdgesFound& bandEdges);

    // The gain Level Match scaled the last curve by (1 while it is off).
    float levelMatchScale() const noexcept { return levelScale; }

private:
    std::vector<float> ratio;
    std::vector<float> smoothed;

    // The sides on the host's grid, when they stand for another rate.
    FrequencyResponse targetOnGrid;
    FrequencyResponse sourceOnGrid;

    SpectrumSmoother smoother;
    float levelScale = 1.0f;
};

} // namespace Quillmatch
