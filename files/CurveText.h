#pragma once

#include "engine/CurvePoints.h"

#include <juce_core/juce_core.h>

#include <vector>

// The correction curve as the plain texts other Linux audio tools read.
namespace CurveText
{
// Frequency-response text as REW imports it: comment lines starting with
// '*', then "frequency dB" per line.
juce::String rew (const std::vector<Quillmatch::CurvePoint>& points);

// Comma-separated values with a "frequency,raw" header, as headphone-EQ
// fitting tools read a measured or target curve.
juce::String csv (const std::vector<Quillmatch::CurvePoint>& points);

// EqualizerAPO's GraphicEQ line ("GraphicEQ: 20 -1.2; 21 -1.1; ..."), which
// PipeWire's and EasyEffects' equalisers also read.
juce::String graphicEq (const std::vector<Quillmatch::CurvePoint>& points);
} // namespace CurveText
