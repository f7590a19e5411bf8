#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// A file written whole or not at all. The contents go to a hidden temporary
// file beside the destination; commit() checks that every write and the final
// flush to the disk succeeded and only then renames the temporary file over
// the destination. On any failure, and when the object goes without a
// commit, the temporary file is removed and the destination is left as it
// was (a full disk never truncates a good file).
//
// What stands at the name is kept as what it is: a symbolic link is written
// through (the file it reaches is replaced, the link stays a link), an
// existing file keeps its permissions, and a name that stands for neither a
// file nor nothing (a device, a pipe, a socket) is refused before anything
// is written.
class AtomicFile
{
public:
    explicit AtomicFile (const juce::File& destination);
    ~AtomicFile();

    AtomicFile (const AtomicFile&) = delete;
    AtomicFile& operator= (const AtomicFile&) = delete;

    // Whether the temporary file could be created, with the reason if not.
    const juce::Result& opened() const noexcept { return openResult; }

    bool write (const void* data, size_t numBytes);

    // A stream onto the temporary file for a writer that takes ownership of
    // its stream (deleting it does not close the file). Delete it before
    // finish(): writes after that fail.
    std::unique_ptr<juce::OutputStream> createStream();

    // Flushes and syncs the temporary file and closes it, reporting the cause
    // of any failed write ("No space left on device").
    juce::Result finish();

    // finish(), then renames the temporary file into place.
    juce::Result commit();

    // Removes the temporary file; the destination is left as it was.
    void discard();

    const juce::File& destination() const noexcept { return target; }
    const juce::File& temporaryFile() const noexcept { return temporary; }

private:
    class Forwarder;

    juce::Result fail (const juce::String& reason);

    juce::File target;

    // The file the destination's name reaches through its links.
    juce::File written;
    juce::File temporary;
    std::unique_ptr<juce::FileOutputStream> stream;
    juce::Result openResult = juce::Result::ok();
    bool writeFailed = false;
    bool finished = false;
    bool released = false;
};

// Replaces a file's contents atomically, as above.
juce::Result replaceFileAtomically (const juce::File& destination, const void* data, size_t numBytes);
juce::Result replaceFileAtomically (const juce::File& destination, const juce::String& text);

// What a failed save tells the user: "The impulse response could not be
// written to NAME (REASON). Any earlier file of that name was left as it was."
juce::String describeWriteFailure (const juce::String& what, const juce::File& file, const juce::String& reason);
