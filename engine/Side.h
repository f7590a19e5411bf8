#pragma once

namespace Quillmatch
{

// The two spectra a correction comes from: the target, the sound to imitate,
// and the source, the sound to correct.
enum class Side
{
    target,
    source
};

constexpr Side otherSide (Side side) noexcept
{
    return side == Side::target ? Side::source : Side::target;
}

// 0 for the target, 1 for the source: the index of a side in a pair.
constexpr int sideIndex (Side side) noexcept
{
    return side == Side::source ? 1 : 0;
}

// Lower-case, as messages name a side ("the target").
constexpr const char* sideName (Side side) noexcept
{
    return side == Side::source ? "source" : "target";
}

// Capitalised, as a line begins with it ("Target song.wav: ...").
constexpr const char* sideTitle (Side side) noexcept
{
    return side == Side::source ? "Source" : "Target";
}

} // namespace Quillmatch
