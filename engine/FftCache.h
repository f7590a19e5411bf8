#pragma once

#include <juce_dsp/juce_dsp.h>

namespace Quillmatch
{

// Transform objects shared by every caller of one order. Building a
// juce::dsp::FFT plans four FFTW transforms, which costs more than the
// transform itself; a planned transform is stateless and safe to perform from
// several threads at once.
struct FftCache
{
    static const juce::dsp::FFT& forOrder (int order);
};

} // namespace Quillmatch
