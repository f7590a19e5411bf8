/*
 * Makes writes fail for lack of room in one of two ways, settled by the constructor. With a
 * mounted tmpfs, whileFull stuffs it with a filler file and calls write in this process. Without
 * one, write runs in a forked child, so only its true or false comes back and whatever it changes
 * in memory is lost to the caller.
 */
#include "FullDisk.h"

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
const char* const fillerName = "filler";
}

FullDisk::FullDisk()
    : root (juce::File::createTempFile ("quillmatch-full-disk"))
{
    root.createDirectory();
    mounted = geteuid() == 0 && ::mount ("tmpfs", root.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=2m") == 0;
}

FullDisk::~FullDisk()
{
    // Unmounting comes first: a folder that is still a mount point can't be removed.
    if (mounted)
        ::umount (root.getFullPathName().toRawUTF8());

    root.deleteRecursively();
}

bool FullDisk::whileFull (const std::function<bool()>& write)
{
    if (mounted)
    {
        const auto filler = root.getChildFile (fillerName);

        {
            // With a buffer size of 0 each write goes straight to the file, so a full disk ends
            // the loops below.
            juce::FileOutputStream stream (filler, 0);
            const std::vector<char> zeros (4096);

            while (stream.write (zeros.data(), zeros.size()))
            {
            }

            // Whatever is left, byte by byte.
            while (stream.write (zeros.data(), 1))
            {
            }
        }

        const auto written = write();
        filler.deleteFile();
        return written;
    }

    return withRoomFor (0, write);
}

bool FullDisk::withRoomFor (juce::int64 bytes, const std::function<bool()>& write)
{
    const auto child = fork();

    if (child == 0)
    {
        // By default this signal would kill the child at the limit; ignored, the write fails with
        // an error instead.
        std::signal (SIGXFSZ, SIG_IGN);
        const rlimit limit { static_cast<rlim_t> (bytes), static_cast<rlim_t> (bytes) };
        setrlimit (RLIMIT_FSIZE, &limit);
        _exit (write() ? 0 : 1);
    }

    int status = 0;
    waitpid (child, &status, 0);
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

juce::StringArray FullDisk::names() const
{
    juce::StringArray result;

    for (const auto& entry : juce::RangedDirectoryIterator (root, false, "*", juce::File::findFilesAndDirectories))
        result.add (entry.getFile().getFileName());

    result.sort (false);
    return result;
}
