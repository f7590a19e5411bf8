#pragma once

// The analysis transform everything shares: a window of the capture, a bin
// of a spectrum, a spectrum file and the plot all count in it. Up to 48 kHz
// it is 16384 samples; at higher rates it doubles with each doubling of the
// rate, up to 192 kHz, so a window lasts as long and a bin spans as many
// hertz whatever the rate, and the lowest octave is resolved as finely at
// 192 kHz as at 48 kHz.
namespace Quillmatch
{
inline constexpr int fftOrder = 14;

// Samples in an analysis window up to 48 kHz, and bins in a spectrum there
// (bin k lies at k x rate / size Hz for a spectrum of size bins).
inline constexpr int fftSize = 1 << fftOrder;

// The bins up to the Nyquist frequency of that grid: the lines a spectrum
// file holds.
inline constexpr int fftHalf = fftSize / 2;

// Samples from one analysis window to the next up to 48 kHz.
inline constexpr int hopSize = 2048;

// The largest grid, at rates above 96 kHz.
inline constexpr int maxDoublings = 2;
inline constexpr int maxFftSize = fftSize << maxDoublings;

inline int doublingsAbove48k (int rate) noexcept
{
    return rate > 96000 ? 2 : rate > 48000 ? 1
                                           : 0;
}

inline int analysisOrderAt (int rate) noexcept
{
    return fftOrder + doublingsAbove48k (rate);
}

// The bins of a spectrum analysed at a rate, and the samples of its window.
inline int analysisSizeAt (int rate) noexcept
{
    return 1 << analysisOrderAt (rate);
}

inline int hopSizeAt (int rate) noexcept
{
    return hopSize << doublingsAbove48k (rate);
}

// The order of a grid's transform.
inline int orderOfSize (int size) noexcept
{
    return size >= maxFftSize ? fftOrder + 2 : size >= fftSize * 2 ? fftOrder + 1
                                                                   : fftOrder;
}

// Whether a spectrum of this many bins stands on a grid some rate analyses
// on.
inline bool isAnalysisSize (int size) noexcept
{
    return size == fftSize || size == fftSize * 2 || size == maxFftSize;
}
} // namespace Quillmatch
