#include "files/TextFileReading.h"

#include <cstring>

juce::String textFromBytes (const void* data, size_t size)
{
    const auto* text = static_cast<const char*> (data);

    if (size >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        size -= 3;
    }

    if (size > static_cast<size_t> (std::numeric_limits<int>::max())
        || ! juce::CharPointer_UTF8::isValidString (text, static_cast<int> (size)))
        return {};

    return juce::String::fromUTF8 (text, static_cast<int> (size));
}

juce::String readTextFile (const juce::File& file, juce::int64 sizeLimit)
{
    if (! file.existsAsFile() || file.getSize() > sizeLimit)
        return {};

    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes))
        return {};

    return textFromBytes (bytes.getData(), bytes.getSize());
}
