#include "CliFixture.h"
#include "CliProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

using namespace CliFixture;

namespace
{
// A named pipe that a writer fills with the file's bytes once the matcher
// opens it, as a shell's process substitution does.
class PipeOf
{
public:
    PipeOf (const juce::File& pipe, const juce::File& contents)
        : path (pipe.getFullPathName().toStdString())
    {
        EXPECT_EQ (mkfifo (path.c_str(), 0600), 0);
        juce::MemoryBlock bytes;
        contents.loadFileAsData (bytes);

        writer = std::thread ([this, bytes]
                              {
            // A reader that went away is an error of write, not a signal.
            sigset_t pipeSignal;
            sigemptyset (&pipeSignal);
            sigaddset (&pipeSignal, SIGPIPE);
            pthread_sigmask (SIG_BLOCK, &pipeSignal, nullptr);

            const auto descriptor = ::open (path.c_str(), O_WRONLY);

            if (descriptor < 0)
                return;

            for (size_t done = 0; done < bytes.getSize();)
            {
                const auto wrote = ::write (descriptor, static_cast<const char*> (bytes.getData()) + done, bytes.getSize() - done);

                if (wrote <= 0)
                    break;

                done += static_cast<size_t> (wrote);
            }

            ::close (descriptor); });
    }

    ~PipeOf()
    {
        // A writer whose pipe was never opened is let go: it opens, and
        // finds no reader.
        if (const auto unblock = ::open (path.c_str(), O_RDONLY | O_NONBLOCK); unblock >= 0)
            ::close (unblock);

        writer.join();
        ::unlink (path.c_str());
    }

    PipeOf (const PipeOf&) = delete;
    PipeOf& operator= (const PipeOf&) = delete;

private:
    std::string path;
    std::thread writer;
};
} // namespace

// Audio from pipes (the target and the source, which is read twice) matches
// exactly as the same files do; a stream that is no audio is refused at
// once, however much of it there is.
TEST (CliStreams, AudioFromAPipeMatchesAsTheFileDoesAndADeviceIsRefused)
{
    const ScratchFolder scratch;
    writePair (scratch, 3.0);

    const auto fromFiles = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--out", scratch.path ("files.wav") });
    ASSERT_EQ (fromFiles.exitCode, 0) << fromFiles.err;

    {
        const PipeOf target (scratch["target.pipe"], scratch["target.wav"]);
        const PipeOf source (scratch["source.pipe"], scratch["source.wav"]);
        const auto fromPipes = runQuillmatch ({ "match", "--target", scratch.path ("target.pipe"), "--source", scratch.path ("source.pipe"), "--out", scratch.path ("pipes.wav") });
        ASSERT_EQ (fromPipes.exitCode, 0) << fromPipes.err;
    }

    juce::MemoryBlock files, pipes;
    ASSERT_TRUE (scratch["files.wav"].loadFileAsData (files));
    ASSERT_TRUE (scratch["pipes.wav"].loadFileAsData (pipes));
    EXPECT_TRUE (files == pipes);

    // A batch reads each stream once too (no pass ahead to count frames).
    ASSERT_TRUE (scratch["source.wav"].copyFileTo (scratch["other.wav"]));
    {
        const PipeOf target (scratch["target.pipe"], scratch["target.wav"]);
        const PipeOf source (scratch["source.pipe"], scratch["source.wav"]);
        const auto batch = runQuillmatch ({ "match", "--target", scratch.path ("target.pipe"), "--source", scratch.path ("source.pipe"), scratch.path ("other.wav"),
                                            "--out-dir", scratch.path ("batch") });
        ASSERT_EQ (batch.exitCode, 0) << batch.err;
    }

    juce::MemoryBlock batched;
    ASSERT_TRUE (scratch["batch/source.wav"].loadFileAsData (batched));
    EXPECT_TRUE (batched == files);
    EXPECT_TRUE (scratch["batch/other.wav"].existsAsFile());

    for (const auto* device : { "/dev/zero", "/dev/urandom" })
    {
        SCOPED_TRACE (device);
        const auto run = runQuillmatch ({ "match", "--target", device, "--source", scratch.path ("source.wav"), "--out", scratch.path ("device.wav") });
        EXPECT_EQ (run.exitCode, 3);
        EXPECT_TRUE (run.err.contains (juce::String ("target ") + device + " is not an audio file")) << run.err;
        EXPECT_FALSE (scratch["device.wav"].exists());
    }

    // Nothing of the streams' copies is left behind.
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File::getSpecialLocation (juce::File::tempDirectory), false, "*quillmatch-stream*"))
        ADD_FAILURE() << entry.getFile().getFullPathName();
}
