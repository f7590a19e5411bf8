#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <variant>

// A file named on the command line, as the user's shell means it: relative
// to the working folder, with no '~' of the program's own (the shell has
// expanded what it meant to), and every ".." and link of its folders
// resolved by the kernel ("c/link/../x.wav" lies beside link's target). The
// last name is kept as given: a link there is written through, and messages
// name it. A working folder that is not known (juce::File(): it was removed,
// or its name is not UTF-8) takes no relative name. Gives the file, or why
// it cannot be named (the kernel's reason when a folder cannot be resolved).
std::variant<juce::File, juce::String> resolvePathArgument (const juce::String& argument, const juce::File& workingFolder);

// The first byte of text that breaks UTF-8 (a stray continuation, an overlong
// form, a surrogate half, a code past the last plane, a cut sequence), if
// any.
std::optional<size_t> firstNonUtf8Byte (const char* text);

// The bytes as a message shows them: printable ASCII as it is, any other
// byte as \xHH.
juce::String showBytes (const char* text);
