/*
 * Turns a parameter's value into the text a host shows: fullText picks the unit and precision by
 * index, and parameterText cuts the result to the host's length.
 */
#include "plugin/ParameterText.h"

#include "engine/ParameterRules.h"

#include <cmath>

namespace
{
juce::String switchText (float v, const char* off, const char* on)
{
    return Quillmatch::switchFromNormalised (v) ? on : off;
}

juce::String fullText (int index, float v)
{
    using namespace Quillmatch;

    switch (index)
    {
        case Smooth:
        case Amount:
            // Rounds to the nearest whole percent, halves away from zero: 0.125 gives 12.5 and
            // shows "13%".
            return juce::String (std::lround (v * 100.0f)) + "%";
        case Lows:
            // Only the exact end of the range reads as disabled; a value just above it shows a
            // frequency.
            if (v == 0.0f)
                return "Disabled";
            // The cast drops the fraction, so 99.9 shows as "99Hz".
            return juce::String (static_cast<int> (lowCutHzFromNormalised (v))) + "Hz";
        case Highs:
            if (v == 1.0f)
                return "Disabled";
            return juce::String (static_cast<double> (highCutHzFromNormalised (v) / 1000.0f), 1) + "kHz";
        case IrLength:
            return juce::String (irLengthFromNormalised (v));
        case Samplerate:
            return juce::String (irSampleRateFromNormalised (v));
        case OutputLevel:
            return switchText (v, "Unity", "Normalized");
        case StereoIn:
            return switchText (v, "Mono", "Stereo");
        case GainTarget:
        case GainSource:
            return juce::String (static_cast<double> (gainDbFromNormalised (v)), 1) + "dB";
        case Audition:
        case Live:
            return switchText (v, "Disabled", "Active");
        default:
            return juce::String (static_cast<double> (v), 2);
    }
}
} // namespace

juce::String parameterText (int parameterIndex, float value, int maximumLength)
{
    // A limit of 4 turns "Normalized" into "Norm".
    return fullText (parameterIndex, value).substring (0, maximumLength);
}
