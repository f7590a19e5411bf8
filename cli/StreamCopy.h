#pragma once

#include "cli/ExitCode.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

// An input that is not a plain file (a pipe, a process substitution such as
// <(cat ref.wav), a named pipe, a device) is read once, as a stream, into a
// private temporary file that the run then reads as often and wherever it
// likes, and that goes when the copy does (or the run is interrupted).
//
// Its first part is held in memory and shown to checkHead before anything
// is written: a stream that is no audio (/dev/zero, /dev/urandom) is refused
// at once, not after gigabytes. A stream longer than the limit is refused.
class StreamCopy
{
public:
    static constexpr size_t headSize = 16 * 1024 * 1024;
    static constexpr juce::int64 sizeLimit = juce::int64 (4) << 30;

    // Why the head is refused, or nothing when it may be the start of a file.
    using HeadCheck = std::function<std::optional<juce::String> (const juce::MemoryBlock& head)>;

    // Whether the file is to be copied: it exists and is no plain file and no
    // folder.
    static bool isStream (const juce::File& file);

    // name is how messages call the input ("source /dev/fd/63").
    static std::variant<std::unique_ptr<StreamCopy>, Failure> make (const juce::File& input, const juce::String& name, const HeadCheck& checkHead);

    ~StreamCopy();

    StreamCopy (const StreamCopy&) = delete;
    StreamCopy& operator= (const StreamCopy&) = delete;

    const juce::File& file() const noexcept { return copy; }

private:
    explicit StreamCopy (const juce::File& copiedTo);

    juce::File copy;
};
