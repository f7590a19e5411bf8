/*
 * Turns bytes from outside into a string, or into an empty one when they are not well-formed text.
 * readText collects a file's bytes up to the limit and passes them to textFromBytes, which picks
 * the decoder by the byte-order mark and validates before it converts. An empty result is the sole
 * sign of failure there, so readText looks at the bytes to tell an empty file from one that is not
 * text.
 */
#include "files/TextFileReading.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// UTF-16 after its byte-order mark, as a string; nothing when a unit is
// missing its second byte or a surrogate is missing its partner.
juce::String fromUtf16 (const unsigned char* bytes, size_t size, bool bigEndian)
{
    if (size % 2 != 0)
        return {};

    const auto unitAt = [&] (size_t i)
    {
        const auto first = static_cast<juce::uint32> (bytes[2 * i]);
        const auto second = static_cast<juce::uint32> (bytes[2 * i + 1]);
        return bigEndian ? (first << 8) | second : (second << 8) | first;
    };

    const auto units = size / 2;
    std::vector<juce::juce_wchar> characters;
    characters.reserve (units + 1);

    for (size_t i = 0; i < units; ++i)
    {
        const auto unit = unitAt (i);

        if (unit >= 0xdc00 && unit <= 0xdfff)
            return {};

        if (unit >= 0xd800 && unit <= 0xdbff)
        {
            // A high surrogate in last place gets 0 as its partner, which fails the range test
            // below without reading past the end.
            const auto low = i + 1 < units ? unitAt (i + 1) : 0u;

            if (low < 0xdc00 || low > 0xdfff)
                return {};

            // Each half carries ten bits: d83d and de00 give 0x10000 + (0x3d << 10) + 0x200 =
            // 0x1f600. The extra step of i passes over the second half.
            characters.push_back (static_cast<juce::juce_wchar> (0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00)));
            ++i;
        }
        else
        {
            characters.push_back (static_cast<juce::juce_wchar> (unit));
        }
    }

    // The string constructor reads up to a zero, so without this it would run off the end of the
    // vector.
    characters.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (characters.data()));
}
} // namespace

juce::String textFromBytes (const void* data, size_t size)
{
    const auto* text = static_cast<const char*> (data);
    const auto* bytes = static_cast<const unsigned char*> (data);

    if (size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff)))
        return fromUtf16 (bytes + 2, size - 2, bytes[0] == 0xfe);

    if (size >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        size -= 3;
    }

    // The size is tested first because both framework calls take an int, and a larger size would
    // be cut by the cast.
    if (size > static_cast<size_t> (std::numeric_limits<int>::max())
        || ! juce::CharPointer_UTF8::isValidString (text, static_cast<int> (size)))
        return {};

    return juce::String::fromUTF8 (text, static_cast<int> (size));
}

juce::String quotedStart (const juce::String& text, const char* quote)
{
    constexpr int longest = 24;
    return quote + (text.length() > longest ? text.substring (0, longest) + "..." : text) + quote;
}

TextRead readText (const juce::File& file, juce::int64 sizeLimit)
{
    const auto tooLarge = TextRead { {}, "is larger than " + juce::File::descriptionOfSizeInBytes (sizeLimit) + ", far more than any such file" };

    if (! file.existsAsFile())
        return { {}, "cannot be read: no such file" };

    if (file.getSize() > sizeLimit)
        return tooLarge;

    // Read as a stream, at most one byte past the limit: a device or a pipe
    // reports no size, and /dev/zero never ends.
    juce::FileInputStream stream (file);

    if (stream.failedToOpen())
        return { {}, "cannot be read: " + stream.getStatus().getErrorMessage() };

    juce::MemoryBlock bytes;
    constexpr int chunk = 64 * 1024;
    char buffer[chunk];

    while (static_cast<juce::int64> (bytes.getSize()) <= sizeLimit)
    {
        // One byte more than the limit may come in, which tells a file of exactly the limit from a
        // longer one: with a limit of 100 and 100 bytes held, one more is asked for, and getting
        // it makes the total 101, too large.
        const auto wanted = static_cast<int> (std::min<juce::int64> (chunk, sizeLimit + 1 - static_cast<juce::int64> (bytes.getSize())));
        const auto read = stream.read (buffer, wanted);

        if (read <= 0)
            break;

        bytes.append (buffer, static_cast<size_t> (read));
    }

    if (static_cast<juce::int64> (bytes.getSize()) > sizeLimit)
        return tooLarge;

    auto text = textFromBytes (bytes.getData(), bytes.getSize());

    if (text.isEmpty())
        return { {}, bytes.isEmpty() ? "is empty" : "is not text (UTF-8, or UTF-16 after its byte-order mark)" };

    return { text, {} };
}

juce::String readTextFile (const juce::File& file, juce::int64 sizeLimit)
{
    return readText (file, sizeLimit).text;
}
