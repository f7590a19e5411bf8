/*
 * Checks what a user sees of a matcher run: exit code, messages, and the files that are left
 * behind on success, refusal, a full disk or an interruption. Most tests write a pair of
 * recordings into a scratch folder, run the program as a child process and then look at its
 * streams and at the folder. The progress bar test calls runMatch directly instead, because only
 * there can it claim to be a terminal. Refusals are checked against a list of the folder's names
 * taken beforehand, so a stray output or temporary file fails the test.
 */
#include "CliFixture.h"
#include "CliProcess.h"
#include "FullDisk.h"

#include "cli/MatchJob.h"
#include "files/SpectrumFile.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>
#include <sndfile.h>

#include <csignal>
#include <limits>
#include <sstream>

using namespace CliFixture;

// Runs a table of bad inputs against one set of files. The exit codes fall into groups: 2 for an
// option's value, 3 for an input that cannot be used as audio or as a spectrum, 5 for audio that
// gives nothing to match, and 6 for an output that cannot be written.
TEST (CliRun, EachBadInputGivesItsMessageAndExitCodeAndWritesNothing)
{
    const ScratchFolder scratch;
    writePair (scratch, 3.0);
    const auto length = static_cast<int> (3.0 * rate);

    writeWav (scratch["silent.wav"], { silence (length), silence (length) }, rate);
    // 16000 samples, just under the 16384 of one analysis window.
    writeWav (scratch["short.wav"], { pinkNoise (16000, 6) }, rate);
    writeWav (scratch["three.wav"], { pinkNoise (length, 7), pinkNoise (length, 8), pinkNoise (length, 9) }, rate);
    scratch["text.wav"].replaceWithText ("not audio");
    // A rate and two values, far fewer lines than a spectrum file has.
    scratch["garbage.spectrum"].replaceWithText ("48000\r\n1\r\n2");
    scratch["plain.txt"].replaceWithText ("a file, not a folder");
    // A folder with an audio file's name, used below both as an input and as an output.
    scratch["folder.wav"].createDirectory();
    // The two files lie on either side of the accepted range, 8000 to 768000 Hz.
    writeWav (scratch["one-hertz.wav"], { pinkNoise (length, 6) }, 1.0);
    writeWav (scratch["ten-megahertz.wav"], { pinkNoise (length, 6) }, 10.0e6);

    // Spectra no recording can give: a value below zero, only zeros, a value
    // that is not a number, a rate no audio has.
    const auto spectrum = [&scratch] (const juce::String& name, int rate, const std::function<juce::String (int)>& value)
    {
        juce::StringArray lines { juce::String (rate) };

        for (int k = 0; k < SpectrumFile::storedBins; ++k)
            lines.add (value (k));

        scratch[name].replaceWithText (lines.joinIntoString ("\r\n"));
    };
    spectrum ("negative.spectrum", 48000, [] (int k)
              { return k == 100 ? juce::String ("-0.25") : juce::String ("0.5"); });
    spectrum ("zeros.spectrum", 48000, [] (int)
              { return juce::String ("0"); });
    // 1e999 is a well-formed number but too large for a double, so it tests the check for finite
    // values and not the one for text that is no number.
    spectrum ("nan.spectrum", 48000, [] (int k)
              { return k == 7 ? juce::String ("1e999") : juce::String ("0.5"); });
    spectrum ("one-hertz.spectrum", 1, [] (int)
              { return juce::String ("0.5"); });
    spectrum ("word.spectrum", 48000, [] (int k)
              { return k == 20 ? juce::String ("garbage") : juce::String ("0.5"); });
    // Three values a line are allowed; the fault is the single line that holds four.
    spectrum ("uneven.spectrum", 96000, [] (int k)
              { return k == 50 ? juce::String ("0.5 0.5 0.5 0.5") : juce::String ("0.5 0.5 0.5"); });

    // The arguments leave out the leading "match", which the loop puts in front. The message is
    // only a part of the line expected on standard error.
    struct Case
    {
        juce::StringArray arguments;
        int exitCode;
        const char* message;
    };

    const auto target = scratch.path ("target.wav");
    const auto source = scratch.path ("source.wav");
    const auto out = scratch.path ("out.wav");
    // Each row spoils one thing and keeps the rest valid, so the message can only be about that.
    // The row with a good --out and an --ir in a missing folder also shows that one bad output
    // keeps the other from being written.
    const Case cases[] = {
        { { "--target", scratch.path ("missing.wav"), "--source", source, "--out", out }, 3, "missing.wav: no such file" },
        { { "--target", scratch.path ("folder.wav"), "--source", source, "--out", out }, 3, "folder.wav is a folder, not a file" },
        { { "--target", scratch.path ("text.wav"), "--source", source, "--out", out }, 3, "text.wav is not an audio file this program can read" },
        { { "--target", target, "--source", scratch.path ("three.wav"), "--out", out }, 3, "three.wav has 3 channels; only mono and stereo files" },
        { { "--target-spectrum", scratch.path ("garbage.spectrum"), "--source", source, "--out", out }, 3, "garbage.spectrum is not a spectrum file" },
        { { "--target", scratch.path ("silent.wav"), "--source", source, "--out", out }, 5, "nothing in the target" },
        { { "--target", scratch.path ("short.wav"), "--source", source, "--out", out }, 5, "short.wav is shorter than one analysis window (16384 samples" },
        { { "--target", target, "--source", scratch.path ("silent.wav"), "--out", out }, 5, "nothing in the source" },
        { { "--target", target, "--source", source, "--out", scratch.path ("no-folder/out.wav") }, 6, "no-folder does not exist" },
        { { "--target", target, "--source", source, "--out", scratch.path ("folder.wav") }, 6, "folder.wav: it is a folder" },
        { { "--target", target, "--source", source, "--ir", scratch.path ("plain.txt/ir.wav") }, 6, "plain.txt is a file, not a folder" },
        { { "--target", target, "--source", source, "--out", out, "--ir", scratch.path ("no-folder/ir.wav") }, 6, "no-folder does not exist" },
        { { "--target", target, "--source", source, "--out", out, "--lows", "5Hz" }, 2, "'5Hz' is not a Lows setting" },
        { { "--target", target, "--source", source, "--out", out, "--amount", "lots" }, 2, "'lots' is not an Amount setting" },
        { { "--target", target, "--source", source, "--out", out, "--amount", "0.8" }, 2, "--amount 0.8 means 0.8 %; write 80%" },
        { { "--target", target, "--source", source, "--out", out, "--max-boost", "-3" }, 2, "--max-boost takes a positive number of decibels" },
        { { "--target", target, "--source", source, "--out", out, "--max-cut", "-3" }, 2, "--max-cut takes a positive number of decibels" },
        { { "--target", scratch.path ("one-hertz.wav"), "--source", source, "--out", out }, 3, "one-hertz.wav is at 1 Hz; only rates from 8000 to 768000 Hz" },
        { { "--target", target, "--source", scratch.path ("ten-megahertz.wav"), "--out", out }, 3, "ten-megahertz.wav is at 10000000 Hz; only rates from 8000" },
        { { "--target-spectrum", scratch.path ("negative.spectrum"), "--source", source, "--out", out }, 3, "negative.spectrum holds -0.25 at line 102" },
        { { "--target-spectrum", scratch.path ("zeros.spectrum"), "--source", source, "--out", out }, 3, "zeros.spectrum holds only zeros" },
        { { "--target-spectrum", scratch.path ("nan.spectrum"), "--source", source, "--out", out }, 3, "nan.spectrum holds a value that is not a finite number at line 9" },
        { { "--target-spectrum", scratch.path ("one-hertz.spectrum"), "--source", source, "--out", out }, 3, "one-hertz.spectrum is at 1 Hz" },
        { { "--target-spectrum", scratch.path ("word.spectrum"), "--source", source, "--out", out }, 3, "word.spectrum holds \"garbage\" at line 22, which is not a number" },
        { { "--target-spectrum", scratch.path ("uneven.spectrum"), "--source", source, "--out", out }, 3, "uneven.spectrum holds 4 values at line 52, where a spectrum's lines hold 1, 3 or 5 alike" },
    };

    // Taken once every input is in place, so from here on any new name was put there by the
    // program.
    const auto before = scratch.names();

    for (const auto& c : cases)
    {
        auto arguments = c.arguments;
        arguments.insert (0, "match");
        const auto run = runQuillmatch (arguments);
        const auto line = arguments.joinIntoString (" ");

        EXPECT_EQ (run.exitCode, c.exitCode) << line;
        EXPECT_TRUE (run.err.startsWith ("quillmatch: ") && run.err.contains (c.message)) << line << "\ngave: " << run.err;
        // The message is a single line: once the final line break is trimmed, no other may remain.
        EXPECT_EQ (run.err.trimEnd().indexOfChar ('\n'), -1) << "not one line: " << run.err;
        EXPECT_TRUE (run.out.isEmpty()) << line;
        // Checked after each run, not once at the end, so the failure names the case that left a
        // file.
        EXPECT_EQ (scratch.names(), before) << line;
    }
}

// Covers the three levels of output: nothing at all with --quiet, a summary without it, and the
// report alone when both --report and --quiet are given. The report is then held against the
// equaliser the fixture is known to have put on the source.
TEST (CliRun, QuietPrintsOnlyTheReportWhichFollowsTheInverseOfTheSourcesEq)
{
    const ScratchFolder scratch;
    writePair (scratch, 20.0);

    const auto quiet = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--out", scratch.path ("out.wav"), "--quiet" });
    EXPECT_EQ (quiet.exitCode, 0);
    EXPECT_TRUE (quiet.out.isEmpty()) << quiet.out;
    EXPECT_TRUE (quiet.err.isEmpty()) << quiet.err;

    const auto told = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--out", scratch.path ("out.wav") });
    EXPECT_TRUE (told.out.contains ("Matched audio: " + scratch.path ("out.wav") + " (48000 Hz, stereo, 24-bit, 20.00 s)")) << told.out;
    // The bar redraws itself with carriage returns. 20 s of audio is long enough for a bar on a
    // terminal, so none appears here because the output goes to a file.
    EXPECT_FALSE (told.out.containsChar ('\r')) << "a progress bar was drawn into a file";

    const auto report = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--report", "--quiet", "--smooth", "50%" });
    ASSERT_EQ (report.exitCode, 0) << report.err;

    juce::StringArray lines;
    lines.addLines (report.out.trimEnd());
    // One heading and 31 bands.
    ASSERT_EQ (lines.size(), 32) << report.out;
    EXPECT_EQ (lines[0], "Correction at 1/3-octave centres");

    // The match has to undo the source's equaliser, hence the minus sign: where that adds 4 dB,
    // the reported correction must lie between -5 and -3 dB.
    for (const auto hz : { 63.0, 200.0, 1000.0, 2000.0, 8000.0, 12500.0 })
        EXPECT_NEAR (reportedCorrectionDb (report.out, juce::String (hz, 0) + " Hz"), -knownEqDb (hz), 1.0) << hz << " Hz";
}

// The bar is drawn on a terminal only, and only when there is enough audio to
// wait for.
TEST (CliRun, DrawsTheProgressBarOnlyOnATerminalForLongRuns)
{
    const ScratchFolder scratch;

    // Calls runMatch in this process with string streams for a console, so the terminal flag can
    // be set by hand; a child started by runQuillmatch writes to files. Returns whether a full bar
    // was drawn, after checking that the match itself succeeded.
    const auto drawsBar = [&] (double seconds, bool terminal)
    {
        writePair (scratch, seconds);
        std::ostringstream out, err;
        Console console { out, err, terminal };
        MatchRequest request;
        request.targets = { scratch["target.wav"] };
        request.sources = { scratch["source.wav"] };
        request.out = scratch["out.wav"];
        // runMatch returns an optional that is empty on success and holds a value when the match
        // failed.
        EXPECT_FALSE (runMatch (request, console).has_value());
        return juce::String (out.str()).contains ("\r[##############################] 100%");
    };

    // The first call meets both conditions; each of the other two takes one away, the terminal and
    // then the length.
    EXPECT_TRUE (drawsBar (12.0, true));
    EXPECT_FALSE (drawsBar (12.0, false));
    EXPECT_FALSE (drawsBar (3.0, true));
}

TEST (CliRun, DrawsThePlotWithoutADisplay)
{
    const ScratchFolder scratch;
    writePair (scratch, 3.0);

    // Nothing in this suite needs a display, so it can go for all of it.
    unsetenv ("DISPLAY");
    // The child inherits this process's environment, so it runs without DISPLAY as well.
    const auto run = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--plot", scratch.path ("plot.png"), "--plot-size", "640x360" });
    ASSERT_EQ (run.exitCode, 0) << run.err;

    const auto image = juce::ImageFileFormat::loadFrom (scratch["plot.png"]);
    ASSERT_EQ (image.getWidth(), 640);
    ASSERT_EQ (image.getHeight(), 360);

    // The target is drawn in blue and the source in orange.
    auto bluish = 0, orangeish = 0;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            // Greys, black and white have equal red and blue, so a difference above 60 counts only
            // clearly coloured pixels and leaves out background, grid and text in neutral shades.
            bluish += pixel.getBlue() - pixel.getRed() > 60 ? 1 : 0;
            orangeish += pixel.getRed() - pixel.getBlue() > 60 ? 1 : 0;
        }
    }

    // More than one pixel for each of the 640 columns on average, so a few stray coloured dots are
    // not enough.
    EXPECT_GT (bluish, 640);
    EXPECT_GT (orangeish, 640);
}

// Runs the same loud match twice, into the default 24-bit file and into a 32-bit float one. An
// integer file cannot hold samples above full scale and must bring a warning; a float file can,
// and must bring none.
TEST (CliRun, WarnsWhenTheMatchedAudioClipsInAnIntegerFile)
{
    const ScratchFolder scratch;
    writePair (scratch, 3.0);
    // 20 dB is a factor of ten in amplitude, enough to push the matched audio past full scale.
    const juce::StringArray loud { "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--out", scratch.path ("out.wav"), "--gain-target", "+20dB" };

    const auto clipped = runQuillmatch (loud);
    EXPECT_EQ (clipped.exitCode, 0);
    EXPECT_TRUE (clipped.err.contains ("quillmatch: warning: the matched audio peaks at +") && clipped.err.contains ("dBFS and is clipped in the 24-bit file"))
        << clipped.err;

    auto floating = loud;
    floating.addArray ({ "--bits", "32f" });
    const auto kept = runQuillmatch (floating);
    EXPECT_EQ (kept.exitCode, 0);
    EXPECT_FALSE (kept.err.contains ("clipped")) << kept.err;

    // The second run replaced out.wav, so this reads the float version. A sample above 1.0 proves
    // that the missing warning means the peaks were kept, not that the audio was quiet.
    const auto out = readWav (scratch["out.wav"]);
    EXPECT_GT (*std::max_element (out.channels[0].begin(), out.channels[0].end()), 1.0f);
}

TEST (CliRun, HelpListsEveryParameterWithItsDefaultAndNoCommandIsAUsageError)
{
    const auto help = runQuillmatch ({ "--help" });
    EXPECT_EQ (help.exitCode, 0);

    juce::StringArray lines;
    lines.addLines (help.out);

    // A parameter added to the matcher has to be added here by hand to be covered.
    for (const auto* option : { "--smooth", "--lows", "--highs", "--amount", "--ir-length", "--samplerate", "--output-level", "--stereo-in",
                                "--gain-target", "--gain-source", "--audition", "--live-fft" })
    {
        auto found = -1;

        // Matches only the line that defines the option: two spaces, the name and its TEXT
        // placeholder. A mention of the option in another description does not count.
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith ("  " + juce::String (option) + " TEXT"))
                found = i;

        ASSERT_GE (found, 0) << option;
        // The description may run over into the next line, so both are searched. A StringArray
        // gives an empty string for an index past its end, so a match on the last line does no
        // harm.
        EXPECT_TRUE ((lines[found] + lines[found + 1]).contains ("default")) << option;
    }

    const auto version = runQuillmatch ({ "--version" });
    EXPECT_EQ (version.exitCode, 0);
    // Any version of three parts separated by dots will do, followed by a line break.
    EXPECT_TRUE (version.out.matchesWildcard ("quillmatch *.*.*\n", false)) << version.out;

    const auto none = runQuillmatch ({});
    EXPECT_EQ (none.exitCode, 2);
    EXPECT_TRUE (none.err.contains ("no command given"));
}

// On a disk with no room left the run fails naming the file it could not
// write, and the earlier outputs stay as they were, with no temporary file
// beside them.
TEST (CliRun, AFullDiskNamesTheFileAndKeepsTheEarlierOutputs)
{
    // Only the outputs go on this disk. The recordings stay in the scratch folder, so reading them
    // is not affected when it fills up.
    FullDisk disk;

    // Under a file-size limit the program could not write its own messages.
    if (! disk.isTmpfs())
        GTEST_SKIP() << "needs a tmpfs, which only root can mount";

    const ScratchFolder scratch;
    writePair (scratch, 3.0);
    const auto out = disk.folder().getChildFile ("out.wav").getFullPathName();
    const auto ir = disk.folder().getChildFile ("ir.wav").getFullPathName();
    const juce::StringArray arguments { "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--out", out, "--ir", ir };

    // Fills both output files with a good result, the one that has to survive the failed run.
    ASSERT_EQ (runQuillmatch (arguments).exitCode, 0);
    const auto earlierOut = bytesOf (out), earlierIr = bytesOf (ir);
    const auto before = disk.names();

    // The extra gain makes the second result differ from the first, so an output that was
    // overwritten after all would show in the byte comparison.
    auto louder = arguments;
    louder.addArray ({ "--gain-target", "+3dB" });

    // whileFull runs the callback while the disk has no room left and hands back its verdict; the
    // files are compared after that.
    const auto failedAsTold = disk.whileFull ([&]
                                              {
        const auto run = runQuillmatch (louder);
        return run.exitCode == 6 && run.err.contains ("cannot write the matched audio " + out + ": ")
               && run.err.containsIgnoreCase ("no space left"); });

    EXPECT_TRUE (failedAsTold);
    EXPECT_TRUE (bytesOf (out) == earlierOut);
    // The message names only the matched audio, but the impulse response has to be untouched too:
    // outputs are replaced together or not at all.
    EXPECT_TRUE (bytesOf (ir) == earlierIr);
    // Comparing the names shows that the failed run removed its temporary files.
    EXPECT_EQ (disk.names().joinIntoString (", "), before.joinIntoString (", "));
}

// Ctrl-C or a kill mid-run removes the temporary files, and the program
// ends by the signal, as the shell expects: with two outputs, and with 300
// (more than the 256 the cleanup once had room for).
TEST (CliRun, AnInterruptedRunLeavesNoTemporaryFile)
{
    const ScratchFolder scratch;
    // Much longer than the other tests' recordings, to leave time for the signal to arrive while
    // the program is still working.
    writePair (scratch, 90.0);
    const auto before = scratch.names();
    juce::StringArray manyExports;

    // Each export adds two entries, the option and its path, which is why the number of outputs is
    // half the array's size below.
    for (int index = 0; index < 300; ++index)
        manyExports.addArray ({ "--export", scratch.path ("export" + juce::String (index) + ".csv") });

    // The first two rows have only --out and --ir, one for each signal; the third adds the 300
    // exports, 302 outputs in all.
    for (const auto& [signal, outputs] : { std::pair { SIGINT, juce::StringArray() }, std::pair { SIGTERM, juce::StringArray() }, std::pair { SIGINT, manyExports } })
    {
        SCOPED_TRACE (juce::String (outputs.size() / 2 + 2) + " outputs");
        juce::StringArray arguments { "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"),
                                      "--out", scratch.path ("out.wav"), "--ir", scratch.path ("ir.wav") };
        arguments.addArray (outputs);
        auto sawTemporaryFile = false;

        // The callback runs between the start of the child and the wait for it, so it can watch
        // the folder and send the signal at a moment of its choosing.
        const auto run = runQuillmatch (arguments, [&] (int processId)
                                        {
            // The staged files exist from the start, so the signal lands
            // early in the analysis (the whole run takes well under a second).
            for (int tries = 0; tries < 20000 && ! sawTemporaryFile; ++tries)
            {
                // One staged file is expected for each output: --out, --ir and the exports. With
                // the two recordings already there, the third row waits for 2 + 2 + 300 = 304
                // names.
                sawTemporaryFile = scratch.names().size() >= before.size() + 2 + outputs.size() / 2;
                juce::Thread::sleep (1);
            }

            // Sent even if the files never showed up, so the test ends either way; the flag then
            // fails the check below.
            kill (processId, signal); });

        EXPECT_TRUE (sawTemporaryFile);
        // Set only if the signal itself ended the program. Catching it and exiting with a code of
        // its own would leave this at 0.
        EXPECT_EQ (run.signal, signal) << run.err;
        // Neither temporary files nor finished outputs may remain.
        EXPECT_EQ (scratch.names().joinIntoString (", "), before.joinIntoString (", "));
    }
}

// Samples that are not numbers count as silence and a file shorter than its
// header says is used as far as it goes; either way the run goes on and a
// warning says how much. Samples too large to analyse stop it with the cause.
// A compressed file cut in half is matched as far as it decodes, as a
// target or as a source: the output holds every frame that decoded, a file
// whose header or tag promised more says so, and nothing but the matcher's
// own lines reaches standard error (the decoders' notes stay out of the
// progress bar).
TEST (CliRun, TruncatedCompressedFilesAreUsedAsFarAsTheyDecode)
{
    const ScratchFolder scratch;
    writePair (scratch, 10.0);
    const auto source = readWav (scratch["source.wav"]);
    const auto target = readWav (scratch["target.wav"]);

    // One compressed format each, with whether cutting the file must bring the warning about its
    // length.
    struct Case
    {
        const char* name;
        int format;
        bool warned;
    };

    // Only the FLAC and MP3 files state a total length that the cut contradicts. The two Ogg files
    // just end early, and no warning may appear for them.
    const Case cases[] = {
        { "cut.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, true },
        { "cut.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, true },
        { "cut.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, false },
        { "cut.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = scratch[juce::String ("whole-") + c.name];
        writeEncoded (file, source.channels, static_cast<int> (rate), c.format);
        const auto bytes = bytesOf (file);
        // Keeps the first half of the bytes, so the header survives and the stream breaks off
        // wherever the middle happens to fall, usually inside a frame.
        scratch[c.name].replaceWithData (bytes.getData(), bytes.getSize() / 2);
        writeEncoded (scratch[juce::String ("target-") + c.name], target.channels, static_cast<int> (rate), c.format);
        const auto targetBytes = bytesOf (scratch[juce::String ("target-") + c.name]);
        scratch[juce::String ("target-") + c.name].replaceWithData (targetBytes.getData(), targetBytes.getSize() / 2);

        // The test decodes the cut file itself, and that length is the measure for the matcher's
        // output.
        const auto decoded = readDecoded (scratch[c.name]);
        ASSERT_EQ (decoded.channels.size(), 2u);
        // Half the bytes of 10 s should decode to about 5 s, but the bit rate varies along the
        // file, hence the wide bounds.
        EXPECT_GT (static_cast<double> (decoded.channels[0].size()) / rate, 3.0);
        EXPECT_LT (static_cast<double> (decoded.channels[0].size()) / rate, 6.0);

        // Removes the output of the format before, so a run that wrote nothing cannot be measured
        // by an old file.
        scratch["out.wav"].deleteFile();
        const auto run = runQuillmatch ({ "match", "--target", scratch.path (juce::String ("target-") + c.name), "--source", scratch.path (c.name), "--out", scratch.path ("out.wav") });
        ASSERT_EQ (run.exitCode, 0) << run.err;
        EXPECT_EQ (readWav (scratch["out.wav"]).channels[0].size(), decoded.channels[0].size());
        // Compared with the flag and not just expected, so a warning that should not be there
        // fails as well as one that is missing.
        EXPECT_EQ (run.err.contains ("warning: the source " + scratch.path (c.name) + " is shorter than its header says"), c.warned) << run.err;

        juce::StringArray lines;
        lines.addLines (run.err.trimEnd());

        // A line without the program's prefix would come from a decoding library that writes to
        // standard error by itself.
        for (const auto& line : lines)
            EXPECT_TRUE (line.isEmpty() || line.startsWith ("quillmatch: ")) << "not the matcher's: " << line;
    }
}

// Derives damaged files from one good recording and checks for each the exit code, the message
// and, where the run succeeds, the length and continuity of the output. A clean run on the
// undamaged source gives the reference.
TEST (CliRun, DamagedInputsAreUsedAsFarAsTheyGoWithAWarning)
{
    const ScratchFolder scratch;
    writePair (scratch, 10.0);
    const auto length = static_cast<int> (10.0 * rate);
    const auto source = readWav (scratch["source.wav"]);

    auto withNan = source.channels;
    // A single bad sample, 5 s into the left channel.
    withNan[0][static_cast<size_t> (5 * rate)] = std::numeric_limits<float>::quiet_NaN();
    writeWav (scratch["nan.wav"], withNan, rate, 32);

    // Ten bad samples in the right channel, 1000 apart, from 1 s onwards; the warning must count
    // exactly ten.
    auto withInf = source.channels;
    for (int i = 0; i < 10; ++i)
        withInf[1][static_cast<size_t> (rate + 1000 * i)] = std::numeric_limits<float>::infinity();
    writeWav (scratch["inf.wav"], withInf, rate, 32);

    // A header for 10 s over 6.5 s of samples, and a data size of 0xFFFFFFF0.
    writeWav (scratch["truncated.wav"], source.channels, rate);
    auto bytes = bytesOf (scratch["truncated.wav"]);
    const auto* begin = static_cast<const char*> (bytes.getData());
    const auto* tag = "data";
    // Finds the "data" chunk by its tag instead of assuming a fixed header size. Adding 4 steps
    // over the tag, so dataSize is the offset of the size field, not the size itself.
    const auto dataSize = static_cast<size_t> (std::search (begin, begin + bytes.getSize(), tag, tag + 4) - begin) + 4;
    // Keeps all up to and including the 4-byte size field, then 312000 frames (6.5 s) of two
    // channels at 3 bytes a sample, 1872000 bytes. The size field still declares the full 10 s.
    bytes.setSize (dataSize + 4 + static_cast<size_t> (6.5 * rate) * 2 * 3);
    scratch["truncated.wav"].replaceWithData (bytes.getData(), bytes.getSize());
    // WAV sizes are little-endian, so these bytes read as 0xFFFFFFF0. The truncated file is
    // already on disk, so only the second file gets this size.
    bytes.copyFrom ("\xf0\xff\xff\xff", static_cast<int> (dataSize), 4);
    scratch["huge-size.wav"].replaceWithData (bytes.getData(), bytes.getSize());

    // Each sample is finite, so it is not taken as silence, but three of them already add up to
    // more than a float can hold (about 3.4e38).
    writeWav (scratch["too-loud.wav"], { std::vector<float> (static_cast<size_t> (length), 1.5e38f) }, rate, 32);

    // %s in the message stands for the source's full path, filled in by the loop. outSeconds means
    // nothing for a case that fails.
    struct Case
    {
        const char* target;
        const char* source;
        int exitCode;
        const char* message;
        double outSeconds;
    };

    const Case cases[] = {
        { "target.wav", "nan.wav", 0, "warning: the source %s holds 1 sample that is not a number (NaN or infinite), taken as silence", 10.0 },
        { "target.wav", "inf.wav", 0, "warning: the source %s holds 10 samples that are not a number (NaN or infinite), taken as silence", 10.0 },
        { "target.wav", "truncated.wav", 0, "warning: the source %s is shorter than its header says: 6.50 s of the 10.00 s it declares were read", 6.5 },
        { "target.wav", "huge-size.wav", 0, "warning: the source %s is shorter than its header says: 6.50 s of the ", 6.5 },
        { "too-loud.wav", "source.wav", 5, "the correction could not be built: the target's spectrum is too large to compute with", 0.0 },
    };

    const auto clean = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--out", scratch.path ("clean.wav") });
    ASSERT_EQ (clean.exitCode, 0) << clean.err;
    // The rest of the summary line that begins with "Source ", which tells how much of the source
    // was analysed.
    const auto cleanWindows = clean.out.fromFirstOccurrenceOf ("Source ", false, false).upToFirstOccurrenceOf ("\n", false, false);

    for (const auto& c : cases)
    {
        const auto sourcePath = scratch.path (c.source);
        scratch["out.wav"].deleteFile();
        const auto run = runQuillmatch ({ "match", "--target", scratch.path (c.target), "--source", sourcePath, "--out", scratch.path ("out.wav") });
        const auto expected = juce::String (c.message).replace ("%s", sourcePath);

        EXPECT_EQ (run.exitCode, c.exitCode) << c.source << ": " << run.err;
        EXPECT_TRUE (run.err.contains (expected)) << c.source << " gave: " << run.err;

        // A failed run leaves no output to read, as the old one was deleted above.
        if (c.exitCode != 0)
            continue;

        const auto out = readWav (scratch["out.wav"]);
        // The tolerance of 0.001 s is 48 samples at this rate.
        EXPECT_NEAR (static_cast<double> (out.channels[0].size()) / rate, c.outSeconds, 0.001) << c.source;

        // No window of the source was lost and no stretch of the output
        // went silent around the bad samples.
        if (c.outSeconds == 10.0)
        {
            // The two lines differ in the file's name, so it is swapped for the clean one's first.
            // After that they must be equal, which they would not be if a window had been dropped
            // because of a bad sample.
            EXPECT_EQ (run.out.fromFirstOccurrenceOf ("Source ", false, false).upToFirstOccurrenceOf ("\n", false, false).replace (sourcePath, scratch.path ("source.wav")), cleanWindows);
        }

        // A bad sample replaced by zero is filled in by the filter's response to its neighbours,
        // so exact zeros should be rare. Ten in one channel are already too many, fewer than a
        // single muted block would leave.
        for (const auto& channel : out.channels)
            EXPECT_LT (std::count (channel.begin(), channel.end(), 0.0f), 10) << c.source;
    }
}
