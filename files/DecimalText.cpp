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

    for (; t.isDigit(); ++t)
        value = std::min (value * 10 + (*t - '0'), limit + 1);

    return static_cast<int> (negative ? -value : std::min (value, limit));
}
