#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The host's state blob: magic "VC2!", a 32-bit little-endian length, the XML
// text and a zero byte. Returns the parsed document, or nothing for a blob
// that is too short, lacks the magic, has a zero length, holds text that does
// not parse, or nests deeper than any state this plug-in writes (the XML
// parser recurses per level, so a hostile blob could exhaust the stack).
std::unique_ptr<juce::XmlElement> parseStateBlob (const void* data, int sizeInBytes);
