#pragma once

#include "engine/BandEdges.h"
#include "engine/CorrectionCurve.h"
#include "engine/FrequencyResponse.h"
#include "engine/ResponseSynthesis.h"
#include "engine/Side.h"
#include "engine/TransformSize.h"

#include <atomic>
#include <vector>

namespace Quillmatch
{

class MatchingCore;

// One correction: its two sides, and the curve and responses made from them.
// Stereo plays one; Mid/Side and Left/Right play two, each derived from its
// own signal. The matching core owns and drives them all: the settings are
// the core's, shared by its corrections.
//
// Who touches what is the core's rule: the worker and the message thread
// share the sides, the curve and the responses under the core's lock.
class Correction
{
public:
    Correction() = default;
    Correction (const Correction&) = delete;
    Correction& operator= (const Correction&) = delete;

    // A side's spectrum and its level gate.
    FrequencyResponse& response (Side side) noexcept { return side == Side::source ? sourceResponse : targetResponse; }
    const FrequencyResponse& response (Side side) const noexcept { return side == Side::source ? sourceResponse : targetResponse; }
    float& gateDb (Side side) noexcept { return side == Side::source ? sourceGateDb : targetGateDb; }

    FrequencyResponse targetResponse;
    FrequencyResponse sourceResponse;
    float sourceGateDb = -90.0f;
    float targetGateDb = -90.0f;

    // The correction on the host's grid (analysisSizeAt the host rate).
    std::vector<float> deltaResponse = std::vector<float> (static_cast<size_t> (fftSize), 0.0f);
    std::atomic<bool> deltaValid { false };
    std::vector<float> liveIr;
    std::vector<float> exportedIr;
    std::atomic<float> irPeak { 0.0f };

    // The gain Level Match scaled the last curve by (1 while it is off or
    // there is no curve), for the window's read-out.
    std::atomic<float> levelMatchGain { 1.0f };

    // Where each side's content was found to end and the band the last
    // curve held to (none while the whole band is matched).
    BandEdgesFound bandEdges;

private:
    friend class MatchingCore;

    // Rebuilds the curve from the sides, and a response of it of the phase
    // asked for, length samples at sampleRate (empty when there is no curve
    // or the synthesis fails).
    void buildCurve (const CurveSettings& settings);
    std::vector<float> synthesise (int length, int sampleRate, int curveRate, bool normalise, ResponsePhase phase);

    // The curve and the responses are built by the matching core, with its
    // scratch kept here between recomputes.
    CorrectionCurve correctionCurve;
    ResponseSynthesis responseSynthesis;
};

} // namespace Quillmatch
