#include "plugin/ResponseCoding.h"

#include <limits>

juce::String encodeMagnitudes (const Quillmatch::FrequencyResponse& response)
{
    return juce::Base64::toBase64 (response.magnitudes.data(), sizeof (float) * response.magnitudes.size());
}

void decodeMagnitudes (const juce::String& base64, Quillmatch::FrequencyResponse& response)
{
    juce::MemoryOutputStream stream (response.magnitudes.data(), sizeof (float) * response.magnitudes.size());
    juce::Base64::convertFromBase64 (stream, base64);
}

int parseBlockCount (const juce::String& text)
{
    auto t = text.getCharPointer();

    while (t.isWhitespace())
        ++t;

    const auto negative = *t == '-';

    if (*t == '-' || *t == '+')
        ++t;

    long long value = 0;
    constexpr long long limit = std::numeric_limits<int>::max();

    for (; t.isDigit(); ++t)
        value = std::min (value * 10 + (*t - '0'), limit + 1);

    return static_cast<int> (negative ? -value : std::min (value, limit));
}
