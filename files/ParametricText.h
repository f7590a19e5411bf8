#pragma once

#include "engine/ParametricFit.h"

#include <juce_core/juce_core.h>

// Parametric bands as the plain texts equalisers read.
namespace ParametricText
{
// EqualizerAPO's parametric configuration ("Preamp: -3.2 dB", then
// "Filter 1: ON PK Fc 1000 Hz Gain -2.5 dB Q 1.41" per band; shelves as LSC
// and HSC, always with a Q), which PipeWire's parametric equaliser,
// EasyEffects and JamesDSP also read.
juce::String equalizerApo (const Quillmatch::ParametricFit& fit);
} // namespace ParametricText
