#include "files/AtomicFile.h"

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
      temporary (juce::TemporaryFile (destination, juce::TemporaryFile::useHiddenFile).getFile())
{
    if (target.isDirectory())
    {
        openResult = juce::Result::fail ("it is a folder");
        return;
    }

    // No buffer: each write goes to the disk at once, so a short write is
    // seen by the call that made it.
    stream = std::make_unique<juce::FileOutputStream> (temporary, 0);

    if (stream->failedToOpen())
    {
        openResult = stream->getStatus();
        stream.reset();
    }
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
        if (temporary.replaceFileIn (target))
        {
            released = true;
            return juce::Result::ok();
        }

        juce::Thread::sleep (100);
    }

    // Where a failed replace has already removed the destination, the
    // temporary file is the only copy left: it stays, and the message says
    // where.
    if (! target.exists())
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
