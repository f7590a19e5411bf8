#pragma once

#include <juce_core/juce_core.h>

#include <limits>

// The rates a recording or a spectrum file from outside may stand for. Audio
// is recorded from 8 kHz (telephone) to 768 kHz; a header outside that is
// damaged or made up, and would turn a bin into a frequency no one can hear
// or stretch a render over hours.
namespace Quillmatch
{
inline constexpr int lowestRecordingRate = 8000;
inline constexpr int highestRecordingRate = 768000;

inline bool isRecordingRate (int rate) noexcept
{
    return rate >= lowestRecordingRate && rate <= highestRecordingRate;
}

// " is at 1 Hz; only rates from 8000 to 768000 Hz can be analysed", to follow
// the name of the file.
inline juce::String recordingRateRefusal (int rate)
{
    // A rate read as the largest int stands for any larger number too.
    const auto stated = juce::String (rate) + (rate == std::numeric_limits<int>::max() ? " Hz or more" : " Hz");
    return " is at " + stated + "; only rates from " + juce::String (lowestRecordingRate) + " to " + juce::String (highestRecordingRate) + " Hz can be analysed";
}
} // namespace Quillmatch
