#pragma once

// The one analysis transform everything shares: a window of the capture, a
// bin of a spectrum, a spectrum file and the plot all count in it.
namespace Quillmatch
{
inline constexpr int fftOrder = 14;

// Samples in an analysis window, and bins in a spectrum (bin k lies at
// k x rate / fftSize Hz).
inline constexpr int fftSize = 1 << fftOrder;

// The bins up to the Nyquist frequency, which a spectrum file holds and the
// plot draws.
inline constexpr int fftHalf = fftSize / 2;

// Samples from one analysis window to the next.
inline constexpr int hopSize = 2048;
} // namespace Quillmatch
