#include "plugin/StateBlob.h"

#include "plugin/StateXmlCheck.h"

namespace
{
constexpr juce::uint32 magic = 0x21324356;
constexpr int deepestNesting = 32;
} // namespace

std::unique_ptr<juce::XmlElement> parseStateBlob (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 9)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != magic)
        return nullptr;

    // Read as the framework reads it: a length that is not positive as a
    // signed 32-bit value means there is no text.
    const auto declaredLength = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));

    if (declaredLength <= 0)
        return nullptr;

    auto length = static_cast<size_t> (std::min (declaredLength, sizeInBytes - 8));
    const auto* text = bytes + 8;

    // The text ends at its first zero byte, as the framework reads it.
    for (size_t i = 0; i < length; ++i)
    {
        if (text[i] == 0)
        {
            length = i;
            break;
        }
    }

    if (length == 0 || ! isSafeStateXml (text, length, deepestNesting))
        return nullptr;

    // The XML reader walks malformed UTF-8 past the end of its text.
    if (! juce::CharPointer_UTF8::isValidString (text, static_cast<int> (length)))
        return nullptr;

    return juce::parseXML (juce::String::fromUTF8 (text, static_cast<int> (length)));
}
