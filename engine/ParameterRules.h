#pragma once

namespace Quillmatch
{
enum class MatchMode;
enum class ResponsePhase;

// The parameter index names a parameter everywhere: host, change handler,
// engine and editor attachments.
enum ParameterIndex
{
    Smooth = 0,
    Lows,
    Highs,
    Amount,
    IrLength,
    Samplerate,
    OutputLevel,
    StereoIn,
    GainTarget,
    GainSource,
    Audition,
    Live,
    TargetInput,
    Follow,
    Matching,
    BandEdge,
    Phase,
    MaxBoost,
    MaxCut,
    LevelMatch,
    HearReference,
    numParameters
};

// Conversions from a normalised value (0..1) to the engine's working settings.
// The parameter texts, the processor's change handler and the engine's own
// re-derivation all go through these, so the three agree bit for bit.
float lowCutHzFromNormalised (float v) noexcept;
float highCutHzFromNormalised (float v) noexcept;
int irLengthFromNormalised (float v) noexcept;
int irSampleRateFromNormalised (float v) noexcept;
float gainDbFromNormalised (float v) noexcept;
float gainFactorFromNormalised (float v) noexcept;
bool switchFromNormalised (float v) noexcept;
bool liveFromNormalised (float v) noexcept;

// Follow's time constant in seconds, 2 to 60 on a logarithmic scale; 0 (off)
// at the bottom of the range.
float followSecondsFromNormalised (float v) noexcept;
float followNormalisedFromSeconds (float seconds) noexcept;

// Match Mode's three choices: Stereo below a third, Mid/Side below two
// thirds, Left/Right above; and the value each is saved as.
MatchMode matchModeFromNormalised (float v) noexcept;
float normalisedFromMatchMode (MatchMode mode) noexcept;

// Phase's two choices: Minimum below a half, Linear from it on; and the
// value each is saved as.
ResponsePhase phaseFromNormalised (float v) noexcept;
float normalisedFromPhase (ResponsePhase phase) noexcept;

// Max Boost's and Max Cut's bound in dB (both positive): 0 to 24 in steps of
// 0.1 dB over the range, and none at its top, the default ("No Limit"),
// where it is infinite. The matcher's --max-boost and --max-cut mean the
// same.
float limitDbFromNormalised (float v) noexcept;

// The bounds of the correction curve, as linear gains, that a boost and a
// cut of so many dB set (an infinite boost none, an infinite cut none).
float ceilingForBoostDb (float db) noexcept;
float floorForCutDb (float db) noexcept;

// The Samplerate parameter value that selects the host's rate, or 0 (44100)
// for rates the parameter does not offer.
float samplerateValueForHostRate (double hostRate) noexcept;

} // namespace Quillmatch
