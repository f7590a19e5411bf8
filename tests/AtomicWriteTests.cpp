#include "EngineFixture.h"
#include "FullDisk.h"

#include "files/AtomicFile.h"
#include "files/IrWavFile.h"
#include "files/SpectrumFile.h"
#include "settings/PluginPaths.h"
#include "settings/PluginSettings.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace Quillmatch;

namespace
{
// While set, every sync to the disk fails as a failing disk's does.
std::atomic<bool> syncFails { false };
} // namespace

// Stands in for the C library's fsync in this program (the writers' file
// streams call it when they flush), so a test can make the sync fail.
extern "C" int fsync (int fd)
{
    if (syncFails.load())
    {
        errno = EIO;
        return -1;
    }

    return static_cast<int> (syscall (SYS_fsync, fd));
}

namespace
{
// An engine with a correction to export and a side to save.
std::unique_ptr<SpectrumController> engineWithCorrection()
{
    auto engine = makeManualEngine();
    applyParameters (*engine);
    fillResponse (engine->targetResponse, 3, [] (int k)
                  { return 1.0f + 0.5f * std::sin (static_cast<float> (k) * 0.01f); });
    fillResponse (engine->sourceResponse, 3, [] (int)
                  { return 1.0f; });
    engine->refreshDeltaResponse();
    return engine;
}

struct Writer
{
    const char* name;

    // Writes the file in folder and reports whether the writer said it did.
    std::function<bool (SpectrumController&, const juce::File& folder)> write;

    // The file it writes.
    std::function<juce::File (const juce::File& folder)> file;
};

const Writer writers[] = {
    { "spectrum file",
      [] (SpectrumController& engine, const juce::File& folder)
      {
          return SpectrumFile::save (folder.getChildFile ("side.spectrum"), 48000, SpectrumFile::valuesToSave (engine.targetResponse, 1.0f)).wasOk();
      },
      [] (const juce::File& folder)
      { return folder.getChildFile ("side.spectrum"); } },
    { "exported impulse response",
      [] (SpectrumController& engine, const juce::File& folder)
      {
          return IrWavFile::exportIr (engine, folder.getChildFile ("ir.wav")).outcome == IrWavFile::ExportOutcome::written;
      },
      [] (const juce::File& folder)
      { return folder.getChildFile ("ir.wav"); } },
    { "audio through a writer that ignores its own failures",
      [] (SpectrumController& engine, const juce::File& folder)
      {
          // As the matcher writes its audio: the WAV writer owns a stream onto
          // the file and writes its header when it goes.
          AtomicFile file (folder.getChildFile ("audio.wav"));
          juce::WavAudioFormat wav;
          std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createStream().release(), 48000.0, 1, 24, {}, 0));

          if (writer == nullptr)
              return false;

          juce::AudioBuffer<float> audio (1, 20000);

          for (int n = 0; n < audio.getNumSamples(); ++n)
              audio.setSample (0, n, 0.5f * engine.targetResponse.magnitudes[static_cast<size_t> (n % 8000)] / 3.0f - 0.25f);

          writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
          writer.reset();
          return file.commit().wasOk();
      },
      [] (const juce::File& folder)
      { return folder.getChildFile ("audio.wav"); } },
    { "settings file",
      [] (SpectrumController&, const juce::File& folder)
      {
          setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
          return PluginSettings::Save();
      },
      [] (const juce::File&)
      { return juce::File (PluginPaths::getSettingsFile()); } },
};

// A writer's file written once into a fresh folder, and then something
// different to write (another side, another IR, another width).
struct WrittenOnce
{
    std::unique_ptr<SpectrumController> engine;
    juce::File file;
    juce::MemoryBlock before;
    int names = 0;
};

int filesBeside (const juce::File& file)
{
    return file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*").size();
}

void writeOnceThenChange (const Writer& writer, const juce::File& folder, WrittenOnce& written)
{
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory().wasOk());
    written.engine = engineWithCorrection();
    PluginSettings::settings.pluginWidth = 1000;

    ASSERT_TRUE (writer.write (*written.engine, folder));
    written.file = writer.file (folder);
    ASSERT_TRUE (written.file.loadFileAsData (written.before));
    written.names = filesBeside (written.file);

    fillResponse (written.engine->targetResponse, 3, [] (int k)
                  { return 2.0f + std::cos (static_cast<float> (k) * 0.02f); });
    written.engine->refreshDeltaResponse();
    PluginSettings::settings.pluginWidth += 10;
}

// The earlier file byte for byte, and no temporary file left beside it.
void expectKept (const WrittenOnce& written)
{
    juce::MemoryBlock after;
    ASSERT_TRUE (written.file.loadFileAsData (after));
    EXPECT_TRUE (after == written.before) << after.getSize() << " bytes instead of the earlier " << written.before.getSize();
    EXPECT_EQ (filesBeside (written.file), written.names);
}
} // namespace

// Each writer, on a disk with no room left, must report the failure (where it
// reports anything), keep the earlier file byte for byte and leave no
// temporary file behind; with room, it replaces the file.
TEST (AtomicWrites, AFullDiskKeepsTheEarlierFileOfEveryWriter)
{
    const auto* const realHome = std::getenv ("HOME");
    const std::string home = realHome != nullptr ? realHome : "";

    for (const auto& writer : writers)
    {
        SCOPED_TRACE (writer.name);
        FullDisk disk;
        auto engine = engineWithCorrection();

        ASSERT_TRUE (writer.write (*engine, disk.folder()));
        const auto file = writer.file (disk.folder());
        juce::MemoryBlock before;
        ASSERT_TRUE (file.loadFileAsData (before));
        ASSERT_GT (before.getSize(), 0u);
        const auto namesBefore = juce::File (file.getParentDirectory()).findChildFiles (juce::File::findFiles, false, "*").size();

        // Something different to write: another side, another IR, another width.
        fillResponse (engine->targetResponse, 3, [] (int k)
                      { return 2.0f + std::cos (static_cast<float> (k) * 0.02f); });
        engine->refreshDeltaResponse();
        PluginSettings::settings.pluginWidth += 10;

        const auto reported = disk.whileFull ([&]
                                              { return writer.write (*engine, disk.folder()); });

        EXPECT_FALSE (reported);

        juce::MemoryBlock after;
        ASSERT_TRUE (file.loadFileAsData (after));
        EXPECT_TRUE (after == before) << after.getSize() << " bytes instead of the earlier " << before.getSize();
        EXPECT_EQ (juce::File (file.getParentDirectory()).findChildFiles (juce::File::findFiles, false, "*").size(), namesBefore);

        ASSERT_TRUE (writer.write (*engine, disk.folder()));
        ASSERT_TRUE (file.loadFileAsData (after));
        EXPECT_FALSE (after == before);
    }

    setenv ("HOME", home.c_str(), 1);
}

TEST (AtomicWrites, AFailedWriteNamesTheCauseAndAFolderIsNeverReplaced)
{
    FullDisk disk;
    const auto file = disk.folder().getChildFile ("kept.txt");
    ASSERT_TRUE (replaceFileAtomically (file, "earlier").wasOk());

    juce::Result failure = juce::Result::ok();
    disk.whileFull ([&]
                    {
        failure = replaceFileAtomically (file, juce::String::repeatedString ("later ", 1000));
        return failure.wasOk(); });

    EXPECT_EQ (file.loadFileAsString(), "earlier");

    if (disk.isTmpfs())
    {
        EXPECT_TRUE (failure.getErrorMessage().containsIgnoreCase ("space")) << failure.getErrorMessage();
    }

    const auto folder = disk.folder().getChildFile ("a folder");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    EXPECT_TRUE (replaceFileAtomically (folder, "text").failed());
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (disk.names().joinIntoString (", "), "a folder, kept.txt");
}

// Some room, not enough: a write cut off after its first byte, half way or
// one byte short of the end fails, and the earlier file stays byte for
// byte, with no temporary file left beside it.
TEST (AtomicWrites, AShortWriteKeepsTheEarlierFileOfEveryWriter)
{
    const auto* const realHome = std::getenv ("HOME");
    const std::string home = realHome != nullptr ? realHome : "";
    const auto folder = juce::File::createTempFile ("quillmatch-short-write");

    for (const auto& writer : writers)
    {
        SCOPED_TRACE (writer.name);
        WrittenOnce written;
        ASSERT_NO_FATAL_FAILURE (writeOnceThenChange (writer, folder, written));
        const auto size = static_cast<juce::int64> (written.before.getSize());

        for (const auto room : { juce::int64 { 1 }, size / 2, size - 1 })
        {
            SCOPED_TRACE (room);
            EXPECT_FALSE (FullDisk::withRoomFor (room, [&]
                                                 { return writer.write (*written.engine, folder); }));
            expectKept (written);
        }
    }

    folder.deleteRecursively();
    setenv ("HOME", home.c_str(), 1);
}

// The last two steps failing: the sync to the disk (an I/O error), and the
// rename into place (the file's name is a mount point, so the rename is
// refused as busy; root only). Each writer fails and keeps the earlier file.
TEST (AtomicWrites, AFailedSyncOrRenameKeepsTheEarlierFileOfEveryWriter)
{
    const auto* const realHome = std::getenv ("HOME");
    const std::string home = realHome != nullptr ? realHome : "";
    const auto folder = juce::File::createTempFile ("quillmatch-failing-disk");

    for (const auto* failure : { "sync", "rename" })
    {
        if (juce::String (failure) == "rename" && geteuid() != 0)
            GTEST_SKIP() << "a mount point in the file's place needs root";

        for (const auto& writer : writers)
        {
            SCOPED_TRACE (juce::String (failure) + ", " + writer.name);
            WrittenOnce written;
            ASSERT_NO_FATAL_FAILURE (writeOnceThenChange (writer, folder, written));
            const auto& file = written.file;
            auto& engine = written.engine;

            const auto cover = folder.getSiblingFile (folder.getFileName() + "-cover");
            auto reported = true;

            if (juce::String (failure) == "sync")
            {
                syncFails = true;
                reported = writer.write (*engine, folder);
                syncFails = false;
            }
            else
            {
                ASSERT_TRUE (cover.replaceWithText ("the mount"));
                ASSERT_EQ (::mount (cover.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8(), nullptr, MS_BIND, nullptr), 0);
                reported = writer.write (*engine, folder);
                ASSERT_EQ (::umount (file.getFullPathName().toRawUTF8()), 0);
                cover.deleteFile();
            }

            EXPECT_FALSE (reported);
            expectKept (written);
        }
    }

    folder.deleteRecursively();
    setenv ("HOME", home.c_str(), 1);
}

// What stands at the name stays what it is: a symbolic link (to a file, to
// a link, to a file not yet there) is written through and stays a link; an
// existing file keeps its permissions; a device or a pipe is refused and
// left alone; a name as long as a name may be is written, its temporary
// file shorter.
TEST (AtomicWrites, WhatStandsAtTheNameIsKept)
{
    const auto folder = juce::File::createTempFile ("").getSiblingFile ("atomic-kept-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
    ASSERT_TRUE (folder.getChildFile ("dot").createDirectory().wasOk());
    const auto real = folder.getChildFile ("dot/real.conf");
    ASSERT_TRUE (real.replaceWithText ("old"));

    const auto link = folder.getChildFile ("link.conf");
    const auto linkToLink = folder.getChildFile ("link-to-link.conf");
    const auto dangling = folder.getChildFile ("dangling.conf");
    ASSERT_EQ (symlink ("dot/real.conf", link.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink ("link.conf", linkToLink.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink ("dot/new.conf", dangling.getFullPathName().toRawUTF8()), 0);

    for (const auto& [name, text] : { std::pair { link, "through the link" }, std::pair { linkToLink, "through two links" } })
    {
        ASSERT_TRUE (replaceFileAtomically (name, text).wasOk());
        EXPECT_TRUE (name.isSymbolicLink());
        EXPECT_EQ (real.loadFileAsString(), text);
    }

    ASSERT_TRUE (replaceFileAtomically (dangling, "made").wasOk());
    EXPECT_TRUE (dangling.isSymbolicLink());
    EXPECT_EQ (folder.getChildFile ("dot/new.conf").loadFileAsString(), "made");

    // Permissions: a private file stays private.
    ASSERT_EQ (chmod (real.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (replaceFileAtomically (real, "private").wasOk());
    struct stat info
    {
    };
    ASSERT_EQ (stat (real.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 07777, 0600u);

    // A pipe and a device are refused, and stay.
    const auto pipe = folder.getChildFile ("pipe");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto refused = replaceFileAtomically (pipe, "text");
    EXPECT_TRUE (refused.failed());
    EXPECT_TRUE (refused.getErrorMessage().contains ("not a file")) << refused.getErrorMessage();
    ASSERT_EQ (lstat (pipe.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));

    // A device of the null device's numbers, made here (never the system's
    // own, which a fault would replace); making one needs root.
    const auto device = folder.getChildFile ("null");

    if (mknod (device.getFullPathName().toRawUTF8(), S_IFCHR | 0600, makedev (1, 3)) == 0)
    {
        EXPECT_TRUE (replaceFileAtomically (device, "text").failed());
        ASSERT_EQ (lstat (device.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_TRUE (S_ISCHR (info.st_mode));
        device.deleteFile();
    }

    // A name of 255 bytes.
    const auto longest = folder.getChildFile (juce::String::repeatedString ("n", 251) + ".txt");
    ASSERT_TRUE (replaceFileAtomically (longest, "long").wasOk());
    EXPECT_EQ (longest.loadFileAsString(), "long");

    juce::StringArray left;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
        left.add (entry.getFile().getRelativePathFrom (folder));
    left.sort (false);
    EXPECT_EQ (left.joinIntoString (", "), "dangling.conf, dot, dot/new.conf, dot/real.conf, link-to-link.conf, link.conf, " + longest.getFileName() + ", pipe");

    juce::StringArray hidden;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, ".*", juce::File::findFiles))
        hidden.add (entry.getFile().getFileName());
    EXPECT_TRUE (hidden.isEmpty()) << hidden.joinIntoString (", ");

    folder.deleteRecursively();
}
