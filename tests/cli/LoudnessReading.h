#pragma once

#include "AudioFiles.h"

// A file's integrated loudness and true peak (in dB) as libebur128 measures
// them on a stereo track: a mono file plays on both channels.
struct LoudnessReading
{
    double lufs = 0.0;
    double truePeakDb = 0.0;
};

LoudnessReading measureLoudness (AudioFile file);
