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

// A PipeWire filter-chain configuration (a file for pipewire.conf.d) that
// makes a stereo sink playing through the bands as builtin cookbook biquads,
// the preamp first as a high shelf from 0 Hz, which PipeWire realises as a
// plain gain. The graph is mono: PipeWire runs a copy of it per channel.
// Older PipeWire ignores a shelf's Q (its shelves have a slope of 1), so the
// bands for it are fitted with shelves at Q 0.707, which both realise alike.
juce::String pipeWireFilterChain (const Quillmatch::ParametricFit& fit);

// A CamillaDSP configuration: the preamp as a Gain filter and the bands as
// Biquad filters, in that order on both channels, between a stereo capture
// from standard input and a playback to standard output at sampleRate (the
// devices are for the user to change; the filters stand as they are).
juce::String camillaDsp (const Quillmatch::ParametricFit& fit, int sampleRate);
} // namespace ParametricText
