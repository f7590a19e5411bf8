#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Quillmatch
{

// How a stereo signal is matched: as one signal with one correction on both
// channels (Stereo), as mid and side with a correction each, or as left and
// right with a correction each.
enum class MatchMode
{
    stereo,
    midSide,
    leftRight
};

// The one signal an analysis hears of a recording's or an input's channels.
// Mid is their sum, as Stereo In hears them, and side the left less the
// right; a mono recording is heard as on both channels of a stereo track, so
// its mid is twice its one channel and its side is silence.
enum class HeardSignal
{
    mid,
    side,
    left,
    right
};

// What a mode's first (0) or second (1) correction is derived from. Stereo
// hears the mid with Stereo In on and the left channel with it off.
HeardSignal heardSignal (MatchMode mode, int channel, bool stereoIn) noexcept;

// The signal of the first numSamples frames of block: a pointer into block
// when it is one of its channels as it stands, or into scratch (at least
// numSamples long) when it has to be worked out.
const float* hear (HeardSignal signal, const juce::AudioBuffer<float>& block, int numSamples, float* scratch) noexcept;

// In place on a stereo block: left and right into mid (their mean) and side
// (half their difference), and back. Decoding undoes encoding.
void encodeMidSide (float* left, float* right, int numSamples) noexcept;
void decodeMidSide (float* mid, float* side, int numSamples) noexcept;

} // namespace Quillmatch
