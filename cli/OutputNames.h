#pragma once

// How messages name each output a run can write.
namespace OutputNames
{
inline constexpr const char* audio = "matched audio";
inline constexpr const char* impulseResponse = "impulse response";
inline constexpr const char* targetSpectrum = "target spectrum";
inline constexpr const char* sourceSpectrum = "source spectrum";
inline constexpr const char* plot = "plot";
inline constexpr const char* curve = "correction curve";
inline constexpr const char* stereoImpulseResponse = "stereo impulse response";
} // namespace OutputNames
