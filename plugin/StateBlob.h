#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The host's state blob: magic "VC2!", a 32-bit little-endian length, the XML
// text and a zero byte. Returns the parsed document, or nothing for a blob
// that is too short, lacks the magic, has a zero length, or holds text that
// is not safe to parse (see isSafeStateXml) or does not parse.
std::unique_ptr<juce::XmlElement> parseStateBlob (const void* data, int sizeInBytes);
