/*
 * Converts spectra to and from the state's Base64 text, with one decoder that overwrites bins in
 * place and one that takes a whole grid or nothing.
 */
#include "plugin/ResponseCoding.h"

#include <cstring>

juce::String encodeMagnitudes (const std::vector<float>& magnitudes)
{
    return juce::Base64::toBase64 (magnitudes.data(), sizeof (float) * magnitudes.size());
}

void decodeMagnitudes (const juce::String& base64, Quillmatch::FrequencyResponse& response)
{
    // The stream writes into the vector's own memory and cannot grow it, so the caller sizes the
    // response first.
    juce::MemoryOutputStream stream (response.magnitudes.data(), sizeof (float) * response.magnitudes.size());
    juce::Base64::convertFromBase64 (stream, base64);
}

std::optional<std::vector<float>> decodeGrid (const juce::String& base64)
{
    juce::MemoryOutputStream stream;

    // For example, 65538 bytes leave a remainder of 2 and are refused, not cut to 16384 floats.
    if (! juce::Base64::convertFromBase64 (stream, base64) || stream.getDataSize() % sizeof (float) != 0)
        return std::nullopt;

    const auto count = static_cast<int> (stream.getDataSize() / sizeof (float));

    if (! Quillmatch::isAnalysisSize (count))
        return std::nullopt;

    std::vector<float> magnitudes (static_cast<size_t> (count));
    std::memcpy (magnitudes.data(), stream.getData(), stream.getDataSize());
    return magnitudes;
}
