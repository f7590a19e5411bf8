#include "CliFixture.h"
#include "CliProcess.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <map>
#include <tuple>
#include <unistd.h>

using namespace CliFixture;

// Three sources into one folder, one of them not audio: the other two are
// written as a single run would write them (an MP3 source as a WAV), the bad
// one is named with its reason, and the exit code says some failed.
TEST (CliBatch, MatchesEverySourceIntoTheFolderAndReportsTheOneThatFails)
{
    const ScratchFolder scratch;
    writePair (scratch, 5.0);
    const auto source = readWav (scratch["source.wav"]);
    writeEncoded (scratch["second.flac"], source.channels, static_cast<int> (rate), SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
    writeEncoded (scratch["third.mp3"], source.channels, static_cast<int> (rate), SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
    scratch["broken.wav"].replaceWithText ("not audio");
    scratch["matched"].createDirectory();

    const auto batch = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), scratch.path ("broken.wav"),
                                        scratch.path ("second.flac"), scratch.path ("third.mp3"), "--out-dir", scratch.path ("matched") });

    EXPECT_EQ (batch.exitCode, 7) << batch.err;
    EXPECT_TRUE (batch.err.contains ("broken.wav is not an audio file this program can read")) << batch.err;
    EXPECT_TRUE (batch.err.contains ("1 of 4 sources could not be matched")) << batch.err;

    const auto folder = scratch["matched"];
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*").size(), 3);
    EXPECT_TRUE (readDecoded (folder.getChildFile ("second.flac")).channels.size() == 2);
    EXPECT_EQ (readWav (folder.getChildFile ("third.wav")).channels.size(), 2u);

    // The same bytes as a single run of that source.
    ASSERT_EQ (runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--out", scratch.path ("single.wav") }).exitCode, 0);
    EXPECT_TRUE (bytesOf (folder.getChildFile ("source.wav")) == bytesOf (scratch["single.wav"]));
}

// The sources are analysed while the target is; a target that turns out
// unreadable fails the whole batch with its own message, once, and leaves the
// folder empty.
TEST (CliBatch, ATargetThatFailsFailsTheBatchAndWritesNothing)
{
    const ScratchFolder scratch;
    writePair (scratch, 5.0);
    scratch["broken.wav"].replaceWithText ("not audio");
    scratch["matched"].createDirectory();

    const auto batch = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), scratch.path ("broken.wav"), "--source", scratch.path ("source.wav"),
                                        scratch.path ("target.wav"), "--out-dir", scratch.path ("matched") });

    EXPECT_EQ (batch.exitCode, 3) << batch.err;
    EXPECT_TRUE (batch.err.contains ("target " + scratch.path ("broken.wav") + " is not an audio file")) << batch.err;
    EXPECT_FALSE (batch.err.contains ("could not be matched")) << batch.err;
    EXPECT_EQ (scratch["matched"].getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
}

// Two halves of a recording given as two targets blend into the target the
// whole recording gives.
TEST (CliBatch, SeveralTargetsBlendIntoOne)
{
    const ScratchFolder scratch;
    writePair (scratch, 20.0);
    const auto target = readWav (scratch["target.wav"]);
    const auto half = target.channels[0].size() / 2;
    std::vector<std::vector<float>> first, second;

    for (const auto& channel : target.channels)
    {
        first.emplace_back (channel.begin(), channel.begin() + static_cast<std::ptrdiff_t> (half));
        second.emplace_back (channel.begin() + static_cast<std::ptrdiff_t> (half), channel.end());
    }

    writeWav (scratch["first.wav"], first, rate);
    writeWav (scratch["second.wav"], second, rate);

    const auto whole = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--report", "--quiet" });
    const auto halves = runQuillmatch ({ "match", "--target", scratch.path ("first.wav"), scratch.path ("second.wav"), "--source", scratch.path ("source.wav"), "--report" });
    ASSERT_EQ (halves.exitCode, 0) << halves.err;
    EXPECT_TRUE (halves.out.contains ("Target " + scratch.path ("first.wav"))) << halves.out;
    EXPECT_TRUE (halves.out.contains ("Target " + scratch.path ("second.wav"))) << halves.out;

    for (const auto hz : { 63.0, 200.0, 1000.0, 2000.0, 5000.0, 8000.0, 12500.0 })
    {
        const auto centre = juce::String (hz, 0) + " Hz";
        EXPECT_NEAR (reportedCorrectionDb (halves.out, centre), reportedCorrectionDb (whole.out, centre), 0.2) << centre;
    }
}

TEST (CliBatch, OptionsThatNameOneFileOrCollideAreUsageErrors)
{
    const ScratchFolder scratch;
    writePair (scratch, 3.0);
    scratch["other"].createDirectory();
    scratch["other/source.wav"].replaceWithData (bytesOf (scratch["source.wav"]).getData(), bytesOf (scratch["source.wav"]).getSize());
    const auto target = scratch.path ("target.wav");
    const auto source = scratch.path ("source.wav");

    const std::pair<juce::StringArray, const char*> cases[] = {
        { { "--source", source, source, "--out", scratch.path ("x.wav") }, "--out-dir and --source go together" },
        { { "--source", source, "--out-dir", scratch.path ("other"), "--plot", scratch.path ("p.png") }, "--plot names one file" },
        { { "--source", source, scratch.path ("other/source.wav"), "--out-dir", scratch.path ("done") }, "would both be written to" },
        { { "--source", source, "--out-dir", scratch.path ("") }, "would overwrite the input" },
    };

    for (const auto& [arguments, message] : cases)
    {
        juce::StringArray line { "match", "--target", target };
        line.addArray (arguments);
        const auto run = runQuillmatch (line);
        EXPECT_EQ (run.exitCode, 2) << line.joinIntoString (" ");
        EXPECT_TRUE (run.err.contains (message)) << run.err;
    }
}

// No output may land on an input, whatever name reaches it: the plain path,
// a symbolic link to the file or to its folder, a hard link; and two outputs
// that reach one file through a linked folder. Each is refused before
// anything is read, and the input is unchanged.
TEST (CliBatch, NoOutputLandsOnAnInputThroughAnyName)
{
    const ScratchFolder scratch;
    writePair (scratch, 3.0);
    const auto original = bytesOf (scratch["target.wav"]);
    scratch["dir"].createDirectory();
    scratch["elsewhere"].createDirectory();
    ASSERT_TRUE (scratch["target.wav"].copyFileTo (scratch["dir/song.wav"]));
    writeEncoded (scratch["elsewhere/song.ogg"], readWav (scratch["source.wav"]).channels, static_cast<int> (rate), SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    ASSERT_TRUE (scratch["dir"].createSymbolicLink (scratch["linked-dir"], true));
    ASSERT_TRUE (scratch["target.wav"].createSymbolicLink (scratch["linked.wav"], true));
    ASSERT_EQ (::link (scratch.path ("target.wav").toRawUTF8(), scratch.path ("hard.wav").toRawUTF8()), 0);
    scratch["t.spectrum"].replaceWithText ("not read: the refusal comes first");
    ASSERT_TRUE (scratch["t.spectrum"].createSymbolicLink (scratch["linked-t.spectrum"], true));

    const auto target = scratch.path ("target.wav");
    const auto source = scratch.path ("source.wav");
    const std::pair<juce::StringArray, const char*> cases[] = {
        { { "--target", scratch.path ("dir/song.wav"), "--source", scratch.path ("elsewhere/song.ogg"), "--out-dir", scratch.path ("dir") }, "--out-dir would overwrite the input" },
        { { "--target", scratch.path ("dir/song.wav"), "--source", scratch.path ("elsewhere/song.ogg"), "--out-dir", scratch.path ("linked-dir") }, "--out-dir would overwrite the input" },
        { { "--target", target, "--source", source, "--out", target }, "--out would overwrite the input" },
        { { "--target", target, "--source", source, "--out", scratch.path ("linked.wav") }, "--out would overwrite the input" },
        { { "--target", target, "--source", source, "--ir", scratch.path ("hard.wav") }, "--ir would overwrite the input" },
        { { "--target-spectrum", scratch.path ("t.spectrum"), "--source", source, "--save-target-spectrum", scratch.path ("linked-t.spectrum") }, "would overwrite the input" },
        { { "--target", target, "--source", source, "--out", scratch.path ("dir/a.wav"), "--ir", scratch.path ("linked-dir/a.wav") }, "--out and --ir name the same file" },
    };

    for (const auto& [arguments, message] : cases)
    {
        auto line = arguments;
        line.insert (0, "match");
        const auto run = runQuillmatch (line);
        EXPECT_EQ (run.exitCode, 2) << line.joinIntoString (" ");
        EXPECT_TRUE (run.err.contains (message)) << line.joinIntoString (" ") << " gave: " << run.err;
    }

    EXPECT_TRUE (bytesOf (scratch["target.wav"]) == original);
    EXPECT_TRUE (bytesOf (scratch["dir/song.wav"]) == original);
    EXPECT_FALSE (scratch["dir/a.wav"].exists());
}

// A folder for the results that does not exist yet is made, and one source
// is one file.
TEST (CliBatch, AMissingOutputFolderIsMade)
{
    const ScratchFolder scratch;
    writePair (scratch, 3.0);

    const auto batch = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--out-dir", scratch.path ("new/deeper") });

    ASSERT_EQ (batch.exitCode, 0) << batch.err;
    EXPECT_TRUE (batch.out.contains ("Matched 1 file into " + scratch.path ("new/deeper"))) << batch.out;
    EXPECT_EQ (readWav (scratch["new/deeper/source.wav"]).channels.size(), 2u);
}

// --bits sets the sample format of every file a batch writes.
TEST (CliBatch, TheFilesOfABatchTakeBits)
{
    const ScratchFolder scratch;
    writePair (scratch, 3.0);

    for (const auto& [bits, bitsPerSample, floatingPoint] : { std::tuple { "16", 16, false }, std::tuple { "32f", 32, true } })
    {
        SCOPED_TRACE (bits);
        const auto folder = scratch.path (juce::String ("bits-") + bits);
        const auto batch = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--out-dir", folder, "--bits", bits });
        ASSERT_EQ (batch.exitCode, 0) << batch.err;

        const auto written = readWav (juce::File (folder).getChildFile ("source.wav"));
        EXPECT_EQ (written.bitsPerSample, bitsPerSample);
        EXPECT_EQ (written.floatingPoint, floatingPoint);
    }
}

// Every output option against every kind of input (the target and source
// audio, the target and source spectrum files), named directly, through a
// symbolic link and through a hard link; and the outputs of a batch landing
// on each kind. Each is refused naming the option, and no input changes.
TEST (CliBatch, EveryOutputIsRefusedOnEveryKindOfInput)
{
    const ScratchFolder scratch;
    writePair (scratch, 3.0);
    scratch["t.spectrum"].replaceWithText ("not read: the refusal comes first");
    scratch["s.spectrum"].replaceWithText ("not read either");

    struct Input
    {
        const char* file;
        juce::StringArray options;
    };

    const juce::StringArray fromAudio { "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav") };
    const juce::StringArray fromSpectra { "--target-spectrum", scratch.path ("t.spectrum"), "--source-spectrum", scratch.path ("s.spectrum"), "--source", scratch.path ("source.wav") };
    const Input inputs[] = { { "target.wav", fromAudio }, { "source.wav", fromAudio }, { "t.spectrum", fromSpectra }, { "s.spectrum", fromSpectra } };
    const std::pair<const char*, const char*> outputs[] = { { "--out", ".wav" }, { "--ir", ".wav" }, { "--plot", ".png" }, { "--save-target-spectrum", ".spectrum" }, { "--save-source-spectrum", ".spectrum" } };

    std::map<juce::String, juce::MemoryBlock> before;

    for (const auto& input : inputs)
        before[input.file] = bytesOf (scratch[input.file]);

    auto names = 0;

    for (const auto& input : inputs)
    {
        for (const auto& [option, extension] : outputs)
        {
            // The input under the output's own kind of name, so nothing but
            // the identity of the file can refuse it.
            const auto symbolic = scratch["symbolic-" + juce::String (++names) + extension];
            const auto hard = scratch["hard-" + juce::String (names) + extension];
            ASSERT_TRUE (scratch[input.file].createSymbolicLink (symbolic, true));
            ASSERT_EQ (::link (scratch.path (input.file).toRawUTF8(), hard.getFullPathName().toRawUTF8()), 0);
            juce::StringArray paths { symbolic.getFullPathName(), hard.getFullPathName() };

            if (juce::String (input.file).endsWith (extension))
                paths.add (scratch.path (input.file));

            for (const auto& path : paths)
            {
                auto line = input.options;
                line.insert (0, "match");
                line.addArray ({ option, path });
                const auto run = runQuillmatch (line);
                EXPECT_EQ (run.exitCode, 2) << line.joinIntoString (" ");
                EXPECT_TRUE (run.err.contains (juce::String (option) + " would overwrite the input")) << line.joinIntoString (" ") << " gave: " << run.err;
            }
        }
    }

    // A batch whose output for a source (song.ogg gives song.wav) would be
    // an input of each kind, in the folder or through a link to it.
    scratch["dir"].createDirectory();
    ASSERT_TRUE (scratch["dir"].createSymbolicLink (scratch["linked-dir"], true));
    writeEncoded (scratch["song.ogg"], readWav (scratch["source.wav"]).channels, static_cast<int> (rate), SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    writeEncoded (scratch["song2.ogg"], readWav (scratch["source.wav"]).channels, static_cast<int> (rate), SF_FORMAT_OGG | SF_FORMAT_VORBIS);

    for (const auto* kind : { "--target", "--target-spectrum" })
    {
        const auto input = scratch["dir/song.wav"];
        ASSERT_TRUE (scratch[juce::String (kind) == "--target" ? "target.wav" : "t.spectrum"].copyFileTo (input));
        const auto inputBytes = bytesOf (input);

        for (const auto* folder : { "dir", "linked-dir" })
        {
            const juce::StringArray line { "match", kind, input.getFullPathName(), "--source", scratch.path ("song.ogg"), scratch.path ("song2.ogg"), "--out-dir", scratch.path (folder) };
            const auto run = runQuillmatch (line);
            EXPECT_EQ (run.exitCode, 2) << line.joinIntoString (" ");
            EXPECT_TRUE (run.err.contains ("--out-dir would overwrite the input")) << line.joinIntoString (" ") << " gave: " << run.err;
            EXPECT_TRUE (bytesOf (input) == inputBytes);
        }

        input.deleteFile();
    }

    for (const auto& input : inputs)
        EXPECT_TRUE (bytesOf (scratch[input.file]) == before[input.file]) << input.file;
}
