#include "cli/StreamCopy.h"

#include "cli/InterruptCleanup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Reads up to count bytes, as many as the stream gives before it ends;
// -1 on a read error.
juce::int64 readFully (int descriptor, char* destination, size_t count)
{
    size_t done = 0;

    while (done < count)
    {
        const auto got = ::read (descriptor, destination + done, count - done);

        if (got == 0)
            break;

        if (got < 0)
        {
            if (errno == EINTR)
                continue;

            return -1;
        }

        done += static_cast<size_t> (got);
    }

    return static_cast<juce::int64> (done);
}
} // namespace

bool StreamCopy::isStream (const juce::File& file)
{
    struct stat info
    {
    };
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && ! S_ISREG (info.st_mode) && ! S_ISDIR (info.st_mode);
}

StreamCopy::StreamCopy (const juce::File& copiedTo)
    : copy (copiedTo)
{
}

StreamCopy::~StreamCopy()
{
    copy.deleteFile();
    InterruptCleanup::forget (copy);
}

std::variant<std::unique_ptr<StreamCopy>, Failure> StreamCopy::make (const juce::File& input, const juce::String& name, const HeadCheck& checkHead)
{
    const auto descriptor = ::open (input.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);

    if (descriptor < 0)
        return Failure { ExitCode::badInput, name + " cannot be read: " + juce::String (std::strerror (errno)) };

    const auto closeInput = [descriptor]
    { ::close (descriptor); };
    juce::MemoryBlock head (headSize);
    const auto headLength = readFully (descriptor, static_cast<char*> (head.getData()), headSize);

    if (headLength < 0)
    {
        const auto error = juce::String (std::strerror (errno));
        closeInput();
        return Failure { ExitCode::badInput, name + " cannot be read: " + error };
    }

    head.setSize (static_cast<size_t> (headLength));

    if (auto refusal = checkHead (head))
    {
        closeInput();
        return Failure { ExitCode::badInput, *refusal };
    }

    // Private to this user, under a name no other file has.
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName().toStdString() + "/quillmatch-stream-XXXXXX";
    const auto output = ::mkostemp (pattern.data(), O_CLOEXEC);
    const auto temporary = juce::File (juce::String::fromUTF8 (pattern.c_str()));

    if (output < 0)
    {
        const auto error = juce::String (std::strerror (errno));
        closeInput();
        return Failure { ExitCode::badInput, name + " could not be copied from its stream into the temporary folder: " + error };
    }

    InterruptCleanup::remember (temporary);
    std::unique_ptr<StreamCopy> copied (new StreamCopy (temporary));

    const auto writeAll = [output] (const char* data, size_t count)
    {
        for (size_t done = 0; done < count;)
        {
            const auto wrote = ::write (output, data + done, count - done);

            if (wrote < 0 && errno == EINTR)
                continue;

            if (wrote <= 0)
            {
                errno = wrote == 0 ? ENOSPC : errno;
                return false;
            }

            done += static_cast<size_t> (wrote);
        }

        return true;
    };

    const auto failed = [&] (int error) -> std::variant<std::unique_ptr<StreamCopy>, Failure>
    {
        closeInput();
        ::close (output);
        return Failure { ExitCode::badInput, name + " could not be copied from its stream to " + temporary.getFullPathName() + ": " + juce::String (std::strerror (error)) };
    };

    if (! writeAll (static_cast<const char*> (head.getData()), head.getSize()))
        return failed (errno);

    std::vector<char> chunk (1 << 20);
    auto total = headLength;

    while (headLength == static_cast<juce::int64> (headSize))
    {
        const auto got = readFully (descriptor, chunk.data(), chunk.size());

        if (got < 0)
            return failed (errno);

        if (got == 0)
            break;

        total += got;

        if (total > sizeLimit)
        {
            closeInput();
            ::close (output);
            return Failure { ExitCode::badInput, name + " is a stream of more than 4 GiB; save it to a file and match that" };
        }

        if (! writeAll (chunk.data(), static_cast<size_t> (got)))
            return failed (errno);

        if (got < static_cast<juce::int64> (chunk.size()))
            break;
    }

    if (::close (output) != 0)
    {
        const auto error = juce::String (std::strerror (errno));
        closeInput();
        return Failure { ExitCode::badInput, name + " could not be copied from its stream to " + temporary.getFullPathName() + ": " + error };
    }

    closeInput();
    return copied;
}
