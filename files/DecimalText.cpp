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

    // Clamping at 2147483648 on each digit keeps the product inside long long, yet still lets
    // "-2147483648" come out exact.
    for (; t.isDigit(); ++t)
        value = std::min (value * 10 + (*t - '0'), limit + 1);

    return static_cast<int> (negative ? -value : std::min (value, limit));
}

namespace
{
// A number from start on, a sign at most once ("+-3" holds none), read
// exactly: the nearest double to every digit it has (the framework keeps
// only 18 digits from the first one, leading zeros after the point
// included, so a value under 1e-9 written in fixed notation lost its digits
// and one under 1e-18 read as 0).
struct SignedRead
{
    double value = 0.0;
    const char* next = nullptr;
    std::errc error = std::errc::invalid_argument;
};

SignedRead readSigned (const char* start, const char* end)
{
    const auto negative = start != end && *start == '-';

    if (start != end && (*start == '-' || *start == '+'))
        ++start;

    SignedRead read;

    if (start == end || *start == '-' || *start == '+')
        return read;

    const auto [next, error] = std::from_chars (start, end, read.value, std::chars_format::general);
    read.next = next;
    read.error = error;
    read.value = negative ? -read.value : read.value;
    return read;
}
} // namespace

std::optional<double> parseWholeNumber (const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();
    const auto* end = utf8.data() + utf8.size();
    const auto read = readSigned (utf8.data(), end);

    if (read.next != end || (read.error != std::errc() && read.error != std::errc::result_out_of_range))
        return {};

    // A number past a double's range is still a number: it saturates.
    if (read.error == std::errc::result_out_of_range)
        return parseLeadingDouble (text);

    return read.value;
}

std::optional<double> parsePlainNumber (const juce::String& text)
{
    return text.trim().containsOnly ("0123456789.+-") ? parseWholeNumber (text) : std::nullopt;
}

double parseLeadingDouble (const juce::String& text)
{
    const auto utf8 = text.toStdString();
    auto start = utf8.data();

    while (*start != 0 && juce::CharacterFunctions::isWhitespace (static_cast<juce::juce_wchar> (static_cast<unsigned char> (*start))))
        ++start;

    if (const auto read = readSigned (start, utf8.data() + utf8.size()); read.error == std::errc())
        return read.value;

    // Past a double's range, or no number: as the framework reads it.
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
