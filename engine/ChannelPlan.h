#pragma once

#include "engine/MatchMode.h"

#include <array>

namespace Quillmatch
{

// How a plan's output is coded around the convolution: each correction runs
// on a channel as it stands, or on the mid and the side of the two, decoded
// back to left and right.
enum class ChannelCoding
{
    direct,
    midSide
};

// The most corrections a plan has: a matching core carries this many.
inline constexpr int maxCorrections = 2;

// What a Match Mode does with the channels: how many corrections there are,
// which signal each one is derived from, and how the output is coded around
// their convolution. A new mode is one value of MatchMode and one plan here.
struct ChannelPlan
{
    MatchMode mode;

    // The mode as its parameter shows it, and as --match-mode takes it.
    const char* label;
    const char* word;

    // One correction on both channels, or one for each signal.
    int corrections;

    // What each correction hears (one plan of one correction hears the mid,
    // or the left channel with Stereo In off).
    std::array<HeardSignal, maxCorrections> heard;

    ChannelCoding coding;

    // Whether each signal has a correction of its own.
    bool apart() const noexcept { return corrections > 1; }
};

// Every mode's plan, in the order of the Match Mode parameter's choices. The
// parameter spaces its choices evenly, so a mode added here (in the last
// place) moves the values the others are saved as: an older project's value
// is converted on restore when one is added.
inline constexpr std::array channelPlans {
    ChannelPlan { MatchMode::stereo, "Stereo", "stereo", 1, { HeardSignal::mid, HeardSignal::mid }, ChannelCoding::direct },
    ChannelPlan { MatchMode::midSide, "Mid/Side", "mid-side", 2, { HeardSignal::mid, HeardSignal::side }, ChannelCoding::midSide },
    ChannelPlan { MatchMode::leftRight, "Left/Right", "left-right", 2, { HeardSignal::left, HeardSignal::right }, ChannelCoding::direct },
};

const ChannelPlan& channelPlan (MatchMode mode) noexcept;

// In place on a stereo block: into the signals a plan's corrections run on,
// and back. Direct coding leaves the block as it is.
void encodeChannels (ChannelCoding coding, float* left, float* right, int numSamples) noexcept;
void decodeChannels (ChannelCoding coding, float* first, float* second, int numSamples) noexcept;

} // namespace Quillmatch
