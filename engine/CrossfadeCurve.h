#pragma once

#include <array>
#include <cstddef>

namespace Quillmatch
{

// The gain curve of every crossfade the audio thread makes: a raised cosine
// from 0 to 1 over about 10 ms. Its smooth start and end keep the splatter of
// a switch far below the audio around it (the corners of a linear ramp of the
// same length splatter far more); at 10 ms it is short enough that a knob
// still feels immediate.
class CrossfadeCurve
{
public:
    static constexpr int maxLength = 4096;
    static constexpr double duration = 0.010;

    CrossfadeCurve() { setSampleRate (48000.0); }

    // Not while the audio thread reads the curve.
    void setSampleRate (double sampleRate);

    int length() const noexcept { return rampLength; }

    // The gain at a position 0..length(): exactly 0 at 0, exactly 1 at length().
    float operator[] (int position) const noexcept { return gains[static_cast<size_t> (position)]; }

private:
    std::array<float, maxLength + 1> gains {};
    int rampLength = 1;
};

} // namespace Quillmatch
