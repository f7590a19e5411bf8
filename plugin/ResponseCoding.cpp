/*
 * Writes the response's magnitudes as Base64 text and reads them back byte for byte, so floats
 * survive a save without any decimal rounding.
 */
#include "plugin/ResponseCoding.h"

juce::String encodeMagnitudes (const Quillmatch::FrequencyResponse& response)
{
    return juce::Base64::toBase64 (response.magnitudes.data(), sizeof (float) * response.magnitudes.size());
}

void decodeMagnitudes (const juce::String& base64, Quillmatch::FrequencyResponse& response)
{
    juce::MemoryOutputStream stream (response.magnitudes.data(), sizeof (float) * response.magnitudes.size());
    juce::Base64::convertFromBase64 (stream, base64);
}
