#include "cli/StreamCopy.h"

#include "cli/InterruptCleanup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Reads up to count bytes, as many as the stream gives before it ends (a
// pipe hands them over a piece at a time).
size_t readFully (juce::InputStream& stream, char* destination, size_t count)
{
    size_t done = 0;

    while (done < count)
    {
        const auto got = stream.read (destination + done, static_cast<int> (std::min<size_t> (count - done, 1 << 30)));

        if (got <= 0)
            break;

        done += static_cast<size_t> (got);
    }

    return done;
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
    juce::FileInputStream in (input);

    if (in.failedToOpen())
        return Failure { ExitCode::badInput, name + " cannot be read: " + in.getStatus().getErrorMessage() };

    juce::MemoryBlock head (headSize);
    head.setSize (readFully (in, static_cast<char*> (head.getData()), headSize));

    if (in.getStatus().failed())
        return Failure { ExitCode::badInput, name + " cannot be read: " + in.getStatus().getErrorMessage() };

    if (auto refusal = checkHead (head))
        return Failure { ExitCode::badInput, *refusal };

    // Private to this user (0600), under a name no other file has.
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory).getFullPathName().toStdString() + "/quillmatch-stream-XXXXXX";
    const auto created = ::mkostemp (pattern.data(), O_CLOEXEC);

    if (created < 0)
        return Failure { ExitCode::badInput, name + " could not be copied from its stream into the temporary folder: " + juce::String (std::strerror (errno)) };

    ::close (created);
    const auto temporary = juce::File (juce::String::fromUTF8 (pattern.c_str()));
    InterruptCleanup::remember (temporary);
    std::unique_ptr<StreamCopy> copied (new StreamCopy (temporary));

    const auto failed = [&] (const juce::String& why) -> std::variant<std::unique_ptr<StreamCopy>, Failure>
    { return Failure { ExitCode::badInput, name + " could not be copied from its stream to " + temporary.getFullPathName() + ": " + why }; };

    juce::FileOutputStream out (temporary);

    if (out.failedToOpen() || ! out.write (head.getData(), head.getSize()))
        return failed (out.getStatus().getErrorMessage());

    std::vector<char> chunk (1 << 20);
    auto total = static_cast<juce::int64> (head.getSize());

    for (auto more = head.getSize() == headSize; more;)
    {
        const auto got = readFully (in, chunk.data(), chunk.size());
        more = got == chunk.size();
        total += static_cast<juce::int64> (got);

        if (total > sizeLimit)
            return Failure { ExitCode::badInput, name + " is a stream of more than 4 GiB; save it to a file and match that" };

        if (! out.write (chunk.data(), got))
            return failed (out.getStatus().getErrorMessage());
    }

    if (in.getStatus().failed())
        return failed (in.getStatus().getErrorMessage());

    out.flush();

    if (out.getStatus().failed())
        return failed (out.getStatus().getErrorMessage());

    return copied;
}
