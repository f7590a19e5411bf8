/*
 * Holds the id, label and starting value of the parameters in three arrays matched by position
 * alone, so an entry moved in one must move in the others.
 */
#include "plugin/ParameterTables.h"

const char* const ParameterIds[Quillmatch::numParameters] = {
    "Smooth",
    "Lows",
    "Highs",
    "Amount",
    "IrLength",
    "Samplerate",
    "OutputLevel",
    "StereoIn",
    "GainTarget",
    "GainSource",
    "Audition",
    "Live",
};

const char* const ParameterLabel[Quillmatch::numParameters] = {
    "Smooth",
    "Lows",
    "Highs",
    "Amount",
    "IR Length",
    "Samplerate",
    "Output Level",
    "Stereo In",
    "Gain Target",
    "Gain Source",
    "Audition",
    "Live FFT",
};

// Lows at 0 and Highs at 1 are the ends that fullText shows as "Disabled".
const float ParameterDefaults[Quillmatch::numParameters] = {
    0.0f,
    0.0f,
    1.0f,
    1.0f,
    1.0f,
    0.35f,
    0.0f,
    1.0f,
    0.5f,
    0.5f,
    0.0f,
    0.0f,
};
