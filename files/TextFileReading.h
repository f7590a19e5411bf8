#pragma once

#include <juce_core/juce_core.h>

// Text from outside as a string: UTF-8, with or without its byte-order mark,
// or UTF-16 of either byte order after its mark (what some editors save).
// Anything else gives nothing: the framework's own decoders read past the end
// of malformed text and of a text that is only a byte-order mark.
juce::String textFromBytes (const void* data, size_t size);

// A text from outside as a message quotes it: between the quote marks given,
// and only its start when it is long (a number of 10 MB is no message).
juce::String quotedStart (const juce::String& text, const char* quote);

// The whole text of a small file the user picked, or nothing when it cannot
// be read, is not text, or is far larger than any file this program writes.
// A device or a pipe is read as a stream, never past the limit.
juce::String readTextFile (const juce::File& file, juce::int64 sizeLimit = 16 * 1024 * 1024);

// The same, with why there is no text ("is larger than 16 MB, far more than
// any such file", "is not text ...") for a message that names the file.
struct TextRead
{
    juce::String text;
    juce::String problem;
};

TextRead readText (const juce::File& file, juce::int64 sizeLimit = 16 * 1024 * 1024);
