#include "CliFixture.h"
#include "CliProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace CliFixture;

namespace
{
std::string bytes (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}
} // namespace

// Names as the shell hands them over: the matcher expands no '~', resolves
// ".." through links as the kernel does, and refuses a name that is not
// UTF-8 by its bytes rather than opening or reporting another file.
TEST (CliPaths, NamesMeanWhatTheShellMeans)
{
    const ScratchFolder scratch;
    writePair (scratch, 2.0);
    ASSERT_TRUE (scratch["c"].createDirectory());
    ASSERT_TRUE (scratch["d/e"].createDirectory());
    ASSERT_EQ (symlink ("../d/e", scratch.path ("c/link").toRawUTF8()), 0);
    const auto target = bytes (scratch["target.wav"]);
    const auto source = bytes (scratch["source.wav"]);
    const auto deep = juce::String::repeatedString ("a/", 2040).toStdString() + "x.wav";

    struct Case
    {
        const char* what;
        std::string out;

        // Where the output lands, relative to the scratch folder; empty when
        // the run is refused, with its exit code and message.
        const char* lands;
        int exitCode = 0;
        const char* says = "";
    };

    const Case cases[] = {
        { "a relative name that begins with a tilde", "~x.wav", "~x.wav" },
        { "a tilde and a user's name", "~root/x.wav", "", 6, "the folder " },
        { "a link, then \"..\"", "c/link/../x.wav", "d/x.wav" },
        { "\"..\" past a folder that does not exist", "nowhere/../x.wav", "", 2, "no such folder" },
        { "a name that is not UTF-8", "ab\xFF.wav", "", 2, "ab\\xFF.wav is not UTF-8 (byte 3)" },
        { "an encoded surrogate half", "a\xED\xA0\x80.wav", "", 2, "a\\xED\\xA0\\x80.wav is not UTF-8 (byte 2)" },
        { "an overlong slash", "a\xC0\xAFx.wav", "", 2, "is not UTF-8 (byte 2)" },
        { "a file taken for a folder", "target.wav/../x.wav", "", 2, "target.wav/../x.wav: Not a directory" },
        { "a file's name ending in a slash", "x.wav/", "", 2, "--out x.wav/: a file's name does not end in /" },
        { "2040 folders that do not exist", deep, "", 6, "the folder " },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto run = runQuillmatchIn (bytes (scratch.folder), { "match", "--target", target, "--source", source, "--out", c.out });

        if (*c.lands != 0)
        {
            ASSERT_EQ (run.exitCode, 0) << run.err;
            EXPECT_TRUE (scratch[c.lands].existsAsFile());
            EXPECT_TRUE (run.out.contains (scratch.path (c.lands))) << run.out;
            EXPECT_FALSE (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("x.wav").exists());
        }
        else
        {
            EXPECT_EQ (run.exitCode, c.exitCode) << run.out;
            EXPECT_TRUE (run.err.contains (c.says)) << run.err;
        }
    }

    // Nothing but what the rows above wrote.
    EXPECT_EQ (scratch.names().joinIntoString (" "), "c d source.wav target.wav ~x.wav");
    EXPECT_EQ (scratch["c"].getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

// A working folder whose name is not UTF-8: full paths work from it, and a
// name relative to it is refused rather than shown and opened as another.
TEST (CliPaths, AWorkingFolderThatIsNotUtf8TakesOnlyFullPaths)
{
    const ScratchFolder scratch;
    writePair (scratch, 2.0);
    const auto folder = bytes (scratch.folder) + "/odd\xFF";
    ASSERT_EQ (mkdir (folder.c_str(), 0755), 0);

    const auto relative = runQuillmatchIn (folder, { "match", "--target", bytes (scratch["target.wav"]), "--source", bytes (scratch["source.wav"]), "--out", "x.wav" });
    EXPECT_EQ (relative.exitCode, 2);
    EXPECT_TRUE (relative.err.contains ("--out x.wav: the working folder has no name the matcher can show")) << relative.err;

    const auto full = runQuillmatchIn (folder, { "match", "--target", bytes (scratch["target.wav"]), "--source", bytes (scratch["source.wav"]), "--out", bytes (scratch["x.wav"]) });
    EXPECT_EQ (full.exitCode, 0) << full.err;
    EXPECT_TRUE (scratch["x.wav"].existsAsFile());
}

// A batch names each output after its source, whatever the source's name
// begins with.
TEST (CliPaths, ABatchOutputIsNamedAfterASourceThatBeginsWithATilde)
{
    const ScratchFolder scratch;
    writePair (scratch, 2.0);
    ASSERT_TRUE (scratch["source.wav"].moveFileTo (scratch["~song.wav"]));
    const auto run = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("~song.wav"), "--out-dir", scratch.path ("out") });
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_TRUE (scratch["out/~song.wav"].existsAsFile()) << run.out;
}
