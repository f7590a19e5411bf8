#include "files/AtomicFile.h"

#if ! JUCE_WINDOWS
 #include <climits>
 #include <cstdlib>
 #include <sys/stat.h>
#endif

namespace
{
// The file a name reaches through its symbolic links, as the kernel reaches
// it (a ".." after a link leads out of the link's target); a link to a file
// not there yet is followed link by link (a few dozen at most, as the kernel
// allows).
juce::File throughLinks (const juce::File& file)
{
#if ! JUCE_WINDOWS
    char resolved[PATH_MAX];

    if (::realpath (file.getFullPathName().toRawUTF8(), resolved) != nullptr)
        return juce::File (juce::String (juce::CharPointer_UTF8 (resolved)));
#endif

    auto reached = file;

    for (int hop = 0; hop < 40 && reached.isSymbolicLink(); ++hop)
        reached = reached.getLinkedTarget();

    return reached;
}

// A hidden name beside the file, which fits wherever the file's own name
// fits (a name's 255 bytes): a long name's temporary file takes a short one.
juce::File temporaryBeside (const juce::File& file)
{
    constexpr int longestName = 255;
    auto temporary = juce::TemporaryFile (file, juce::TemporaryFile::useHiddenFile).getFile();

    if (temporary.getFileName().getNumBytesAsUTF8() > static_cast<size_t> (longestName))
        temporary = juce::TemporaryFile (file.getSiblingFile ("quillmatch" + file.getFileExtension()), juce::TemporaryFile::useHiddenFile).getFile();

    return temporary;
}

#if ! JUCE_WINDOWS
// Whether something other than a regular file stands at the name (a device,
// a pipe, a socket), through any links.
bool isOtherThanAFile (const juce::File& file)
{
    struct stat info
    {
    };
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && ! S_ISREG (info.st_mode) && ! S_ISDIR (info.st_mode);
}

void keepPermissions (const juce::File& from, const juce::File& to)
{
    struct stat info
    {
    };

    if (::stat (from.getFullPathName().toRawUTF8(), &info) == 0)
        ::chmod (to.getFullPathName().toRawUTF8(), info.st_mode & 07777);
}
#else
bool isOtherThanAFile (const juce::File&)
{
    return false;
}

void keepPermissions (const juce::File&, const juce::File&) {}
#endif
} // namespace

// Forwards every write to the temporary file and remembers a failed one, so a
// writer that ignores its own results (a WAV header written on destruction)
// still cannot slip a short file past commit().
class AtomicFile::Forwarder : public juce::OutputStream
{
public:
    explicit Forwarder (AtomicFile& owner) : file (owner) {}

    void flush() override {}
    bool setPosition (juce::int64 position) override { return check (file.stream != nullptr && file.stream->setPosition (position)); }
    juce::int64 getPosition() override { return file.stream != nullptr ? file.stream->getPosition() : 0; }
    bool write (const void* data, size_t numBytes) override { return file.write (data, numBytes); }

private:
    bool check (bool ok)
    {
        file.writeFailed = file.writeFailed || ! ok;
        return ok;
    }

    AtomicFile& file;
};

AtomicFile::AtomicFile (const juce::File& destination)
    : target (destination),
      written (throughLinks (destination)),
      temporary (temporaryBeside (written))
{
    if (written.isDirectory())
    {
        openResult = juce::Result::fail ("it is a folder");
        return;
    }

    if (isOtherThanAFile (written))
    {
        openResult = juce::Result::fail ("it is not a file but a device, a pipe or a socket");
        return;
    }

    // No buffer: each write goes to the disk at once, so a short write is
    // seen by the call that made it.
    stream = std::make_unique<juce::FileOutputStream> (temporary, 0);

    if (stream->failedToOpen())
    {
        openResult = stream->getStatus();
        stream.reset();
        return;
    }

    if (written.existsAsFile())
        keepPermissions (written, temporary);
}

AtomicFile::~AtomicFile()
{
    if (! released)
        discard();
}

bool AtomicFile::write (const void* data, size_t numBytes)
{
    const auto ok = stream != nullptr && (numBytes == 0 || stream->write (data, numBytes));
    writeFailed = writeFailed || ! ok;
    return ok;
}

std::unique_ptr<juce::OutputStream> AtomicFile::createStream()
{
    return std::make_unique<Forwarder> (*this);
}

juce::Result AtomicFile::finish()
{
    if (openResult.failed() || finished)
        return openResult;

    if (stream == nullptr)
        return juce::Result::fail ("the file was removed before it was finished");

    stream->flush();
    const auto status = stream->getStatus();

    if (writeFailed || status.failed())
        return fail (status.failed() ? status.getErrorMessage() : "not everything could be written (is the disk full?)");

    stream.reset();
    finished = true;
    return juce::Result::ok();
}

juce::Result AtomicFile::commit()
{
    if (const auto done = finish(); done.failed())
        return done;

    // A file briefly held open elsewhere (a virus scanner, an indexer) may
    // refuse the first attempts.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        if (temporary.replaceFileIn (written))
        {
            released = true;
            return juce::Result::ok();
        }

        juce::Thread::sleep (100);
    }

    // Where a failed replace has already removed the destination, the
    // temporary file is the only copy left: it stays, and the message says
    // where.
    if (! written.exists())
    {
        released = true;
        return juce::Result::fail ("the finished file could not be moved into place; it was kept as " + temporary.getFullPathName());
    }

    return fail ("the finished file could not be moved into place");
}

void AtomicFile::discard()
{
    stream.reset();
    temporary.deleteFile();
}

juce::Result AtomicFile::fail (const juce::String& reason)
{
    discard();
    return juce::Result::fail (reason);
}

juce::Result replaceFileAtomically (const juce::File& destination, const void* data, size_t numBytes)
{
    AtomicFile file (destination);

    if (file.opened().failed())
        return file.opened();

    file.write (data, numBytes);
    return file.commit();
}

juce::Result replaceFileAtomically (const juce::File& destination, const juce::String& text)
{
    return replaceFileAtomically (destination, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::String describeWriteFailure (const juce::String& what, const juce::File& file, const juce::String& reason)
{
    return what + " could not be written to " + file.getFileName() + " (" + reason + "). Any earlier file of that name was left as it was.";
}
