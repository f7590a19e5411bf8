#pragma once

#include "engine/FrequencyResponse.h"

#include <vector>

// Where a side's content really ends. A reference analysed at a lower rate
// holds nothing above its Nyquist frequency, and most lossy files nothing
// above their encoder's low-pass (15 to 19 kHz): the spectrum falls by tens
// of decibels within a fraction of an octave, then lies on a floor. Past such
// an edge the ratio of the two sides is the ratio of empty bins, and a
// correction that followed it would cut a full-band mix by 40 dB or more, or
// boost it by as much. So the correction holds the value it has at the edge
// instead, unless the user asks to match the whole band.
namespace Quillmatch
{

struct SideBand
{
    enum class End
    {
        none,
        nyquist,
        lowPass
    };

    // The frequency the side holds content up to, and why it ends there;
    // 0 and none when it holds content up to the host's Nyquist frequency.
    float endHz = 0.0f;
    End end = End::none;

    // The frequency it holds content from, when a steep rise from a floor
    // below it is found; 0 otherwise.
    float startHz = 0.0f;

    // The rate the side was analysed at.
    int sampleRate = 0;
};

// The band a recorded side holds, found on its own grid at its own rate; a
// side at a lower rate than the host's ends at its Nyquist frequency at the
// latest. An empty side or a curve (which holds a shape everywhere) has no
// edges.
SideBand findSideBand (const FrequencyResponse& side, int hostRate);

// The band both sides hold: the correction holds its value below belowHz and
// above aboveHz (0 for either: none).
struct HeldBand
{
    float belowHz = 0.0f;
    float aboveHz = 0.0f;

    bool holdsAny() const noexcept { return belowHz > 0.0f || aboveHz > 0.0f; }
};

HeldBand heldBand (const SideBand& target, const SideBand& source);

// What a curve found of the two sides' bands, and what it held to.
struct BandEdgesFound
{
    SideBand target;
    SideBand source;
    HeldBand held;
};

// Holds a ratio of the two sides (size bins at rate, mirrored) outside the
// band: from 1/24 octave inside each edge (where a filter's fall may have
// begun) every bin takes the ratio's mean (in decibels) over a sixth of an
// octave further in, reached by a crossfade over the 1/24 octave before, so
// the curve leaves the band as smoothly as it runs within it.
void holdOutsideBand (std::vector<float>& ratio, int rate, const HeldBand& band);

} // namespace Quillmatch
