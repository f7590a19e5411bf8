/*
 * Reads the number at the start of a text without letting a long run of digits overflow an int.
 * The integer reader clamps as it accumulates; the floating-point reader only measures the
 * exponent and leaves the conversion to JUCE.
 */
#include "files/DecimalText.h"

#include <algorithm>
#include <limits>

int parseLeadingInt (const juce::String& text)
{
    auto t = text.getCharPointer();

    while (t.isWhitespace())
        ++t;

    const auto negative = *t == '-';

    if (*t == '-' || *t == '+')
        ++t;

    long long value = 0;
    constexpr long long limit = std::numeric_limits<int>::max();

    // Clamping at 2147483648 on each digit keeps the product inside long long, yet still lets
    // "-2147483648" come out exact.
    for (; t.isDigit(); ++t)
        value = std::min (value * 10 + (*t - '0'), limit + 1);

    return static_cast<int> (negative ? -value : std::min (value, limit));
}

double parseLeadingDouble (const juce::String& text)
{
    auto t = text.getCharPointer();

    while (t.isWhitespace())
        ++t;

    if (*t == '-' || *t == '+')
        ++t;

    while (t.isDigit() || *t == '.')
        ++t;

    if (*t != 'e' && *t != 'E')
        return text.getDoubleValue();

    ++t;

    if (*t == '-' || *t == '+')
        ++t;

    while (*t == '0')
        ++t;

    const auto digitsStart = t;

    while (t.isDigit())
        ++t;

    constexpr int longestUsefulExponent = 4;

    if (static_cast<int> (t - digitsStart) <= longestUsefulExponent)
        return text.getDoubleValue();

    // "1e-0012345" becomes "1e-009999": the prefix keeps the mantissa and the exponent's sign.
    return (juce::String (text.getCharPointer(), digitsStart) + "9999").getDoubleValue();
}
