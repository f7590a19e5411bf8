#include "files/DecimalText.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>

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

    for (; t.isDigit(); ++t)
        value = std::min (value * 10 + (*t - '0'), limit + 1);

    return static_cast<int> (negative ? -value : std::min (value, limit));
}

namespace
{
// The number at the start of a text read exactly, the nearest double to
// every digit it has (the framework keeps only 18 digits from the first one,
// leading zeros after the point included, so a value under 1e-9 written in
// fixed notation lost its digits and one under 1e-18 read as 0); nothing for
// a text without one, or whose exponent passes a double's range.
std::optional<double> exactLeadingDouble (const juce::String& text)
{
    const auto utf8 = text.toStdString();
    auto start = utf8.data();
    const auto end = start + utf8.size();

    while (start != end && juce::CharacterFunctions::isWhitespace (static_cast<juce::juce_wchar> (static_cast<unsigned char> (*start))))
        ++start;

    const auto negative = start != end && *start == '-';

    if (start != end && (*start == '-' || *start == '+'))
        ++start;

    // A sign never comes twice: "+-3" holds no number.
    if (start == end || *start == '-')
        return {};

    double value = 0.0;
    const auto [next, error] = std::from_chars (start, end, value, std::chars_format::general);

    if (error != std::errc())
        return {};

    return negative ? -value : value;
}
} // namespace

std::optional<double> parseWholeNumber (const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();
    auto start = utf8.data();
    const auto end = start + utf8.size();
    const auto negative = start != end && *start == '-';

    if (start != end && (*start == '-' || *start == '+'))
        ++start;

    if (start == end || *start == '-' || *start == '+')
        return {};

    double value = 0.0;
    const auto [next, error] = std::from_chars (start, end, value, std::chars_format::general);

    if (next != end || (error != std::errc() && error != std::errc::result_out_of_range))
        return {};

    // A number past a double's range is still a number: it saturates.
    if (error == std::errc::result_out_of_range)
        return parseLeadingDouble (text);

    return negative ? -value : value;
}

double parseLeadingDouble (const juce::String& text)
{
    if (const auto exact = exactLeadingDouble (text))
        return *exact;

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

    return (juce::String (text.getCharPointer(), digitsStart) + "9999").getDoubleValue();
}
