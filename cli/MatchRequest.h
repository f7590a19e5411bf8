#pragma once

#include "cli/LoudnessOption.h"
#include "engine/MatchMode.h"
#include "engine/ParameterRules.h"
#include "engine/ParametricFit.h"
#include "engine/ResponseSynthesis.h"
#include "files/ExportFormat.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>
#include <vector>

enum class OutputBits
{
    int16,
    int24,
    float32
};

// One `match` run as given on the command line. Empty files are options that
// were not given; parameter values are the stored values of the texts typed.
struct MatchRequest
{
    // Several targets are analysed into one target spectrum; several
    // sources are matched one by one into outDir.
    std::vector<juce::File> targets;
    juce::File targetSpectrum;

    // Or a curve as the target: a REW or CSV file (targetCurve), or a slope
    // in dB per octave through 0 dB at 1 kHz (targetSlope).
    juce::File targetCurve;
    std::optional<double> targetSlope;
    std::vector<juce::File> sources;
    juce::File sourceSpectrum;
    juce::File outDir;

    juce::File out;
    juce::File ir;
    juce::File saveTargetSpectrum;
    juce::File saveSourceSpectrum;
    juce::File plot;
    int plotWidth = 1200;
    int plotHeight = 600;
    bool report = false;

    // The correction curve in other programs' formats, one file each, in the
    // format its name asks for or, for every one, exportFormat.
    std::vector<juce::File> exports;
    std::optional<ExportFormat> exportFormat;

    // How many bands a parametric export is fitted with (--bands).
    int bands = Quillmatch::defaultBands;

    OutputBits bits = OutputBits::int24;
    // Whether --bits was given: an --ir takes it as it stands, and otherwise
    // leaves 24 bits for 32-bit float rather than clip.
    bool bitsGiven = false;
    bool quiet = false;

    // One source's run of a batch, whose lines land with every other
    // source's: each warning says whose correction or audio it is about.
    bool oneOfBatch = false;

    // Safety limits, all off unless given: the largest boost and cut the
    // correction may apply (in dB, both positive), and the peak the matched
    // audio is brought under by one gain for the whole file (in dBFS).
    std::optional<float> maxBoostDb;
    std::optional<float> maxCutDb;
    std::optional<float> ceilingDbfs;

    // Whether --ceiling holds the true peak (4x oversampled, in dBTP) rather
    // than the samples' peak (--true-peak).
    bool truePeak = false;

    // The integrated loudness (ITU-R BS.1770) the matched audio is brought
    // to by one gain for the whole file, before --ceiling: the target's, or
    // a level in LUFS (--loudness).
    std::optional<LoudnessGoal> loudness;

    std::array<std::optional<float>, Quillmatch::numParameters> parameters;

    // One correction for both channels, or one for each of mid and side, or
    // of left and right (--match-mode).
    Quillmatch::MatchMode matchMode = Quillmatch::MatchMode::stereo;

    // The phase of the correction's responses (--phase): minimum, or linear,
    // whose delay the matched audio takes out.
    Quillmatch::ResponsePhase phase = Quillmatch::ResponsePhase::minimum;
};

// The format an --export is written in: --export-format's, or its name's.
// The command line refuses an export with neither.
inline ExportFormat exportFormatOf (const MatchRequest& request, const juce::File& file)
{
    return request.exportFormat.value_or (exportFormatForFile (file).value_or (ExportFormat::rew));
}

// Whether the target is a curve rather than audio or a spectrum.
inline bool hasTargetCurve (const MatchRequest& request)
{
    return request.targetCurve != juce::File() || request.targetSlope.has_value();
}

// Whether a file option was given.
inline bool isGiven (const juce::File& file)
{
    return file != juce::File();
}

inline bool isGiven (const std::vector<juce::File>& files)
{
    return ! files.empty();
}
