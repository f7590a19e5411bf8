/*
 * Runs the command-line program with --export for PipeWire and CamillaDSP and checks the
 * configuration files it writes, along with the impulse response WAV that each one names. Two
 * helpers check the layout of a configuration with regular expressions, then get the WAV's path
 * from a parser that undoes the quoting. The tests compare that path with the name expected beside
 * the configuration, and the audio with what --ir writes in the same run. Every test works in its
 * own scratch folder and must create the source and target pair before the first run.
 */
#include "AudioFiles.h"
#include "CliFixture.h"
#include "CliProcess.h"
#include "ConfigurationParsing.h"

#include <gtest/gtest.h>

#include <regex>

using namespace CliFixture;

namespace
{
// The returned match holds iterators into the text, not copies, so the string passed in must
// outlive it; callers therefore keep the configuration in a named local. A miss is recorded as a
// test failure but does not stop the caller, and its groups then read as empty strings.
std::smatch search (const std::string& text, const char* pattern)
{
    std::smatch match;
    EXPECT_TRUE (std::regex_search (text, match, std::regex (pattern))) << pattern << "\nin\n"
                                                                        << text;
    return match;
}

// The file a PipeWire filter-chain's one builtin convolver plays, on a
// stereo sink.
juce::File pipeWireResponse (const juce::String& configuration)
{
    const auto text = configuration.toStdString();
    EXPECT_TRUE (configuration.contains ("audio.channels = 2")) << configuration;
    EXPECT_FALSE (configuration.contains ("links")) << "one node needs no links";
    // Only the layout is checked here. The quoted part takes either a plain character or a
    // backslash with whatever follows it, so "a \"b\" c" matches up to its real closing quote
    // instead of stopping at the first inner one.
    search (text, R"(\{ type = builtin name = (\w+) label = convolver config = \{ filename = ("(?:[^"\\]|\\.)*") channel = 0 \} \})");
    std::string problem;
    const auto filename = pipeWireFilename (text, problem);
    EXPECT_TRUE (filename.has_value()) << problem << "\nin\n"
                                       << text;
    // The bytes must be decoded explicitly as UTF-8, because a juce::String built directly from a
    // char pointer expects plain ASCII.
    return juce::File (juce::String::fromUTF8 (filename.value_or ("").c_str()));
}

// The file a CamillaDSP configuration's one Conv filter plays on both
// channels, and the rate its devices run at.
std::pair<juce::File, int> camillaResponse (const juce::String& configuration)
{
    const auto text = configuration.toStdString();
    // The indentation is part of the pattern: the filter's name sits two spaces in and its
    // parameters six, so a key nested at the wrong level fails the match.
    const auto filter = search (text, R"(\n  (\w+):\n    type: Conv\n    parameters:\n      type: Wav\n      filename: ("(?:[^"\\]|\\.)*")\n      channel: 0\n)");
    const auto pipeline = search (text, R"(pipeline:\n  - type: Filter\n    channels: \[0, 1\]\n    names: \[(\w+)\]\n)");
    // The name the pipeline refers to must be the name the filter is defined under, otherwise the
    // filter would be declared but not applied.
    EXPECT_EQ (pipeline[1].str(), filter[1].str());
    std::string problem;
    const auto filename = camillaDspFilename (text, problem);
    EXPECT_TRUE (filename.has_value()) << problem << "\nin\n"
                                       << text;
    return { juce::File (juce::String::fromUTF8 (filename.value_or ("").c_str())), std::stoi (search (text, R"(\n  samplerate: (\d+)\n)")[1].str()) };
}
} // namespace

// Each convolver configuration plays the impulse response the run writes
// beside it, named by its full path however odd the folder's name, and that
// response is --ir's, in --ir's sample format; CamillaDSP's devices run at
// the response's rate.
TEST (CliExport, AConvolverConfigurationPlaysTheResponseWrittenBesideIt)
{
    const ScratchFolder scratch;
    writePair (scratch, 3.0);
    // On disk the name is a "quoted" back\slash folder, so both configuration formats have to
    // escape the quotes and the backslash.
    const auto folder = scratch["a \"quoted\" back\\slash folder"];
    ASSERT_TRUE (folder.createDirectory());

    // Both rounds write to the same paths. Since they differ in sample format and rate, a response
    // left over from the 24-bit, 48000 Hz round would fail the comparison in the 32f, 96000 Hz
    // round.
    for (const auto& [bits, exportRate] : { std::pair { "24", 48000 }, std::pair { "32f", 96000 } })
    {
        SCOPED_TRACE (bits);
        const auto pipeWire = folder.getChildFile ("room.ir.pipewire.conf");
        const auto camilla = folder.getChildFile ("room.ir.camilladsp.yml");
        // One run writes --ir and both exports, so mono.wav is the reference for the two
        // responses.
        const auto run = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--ir", scratch.path ("mono.wav"), "--export",
                                          pipeWire.getFullPathName(), "--export", camilla.getFullPathName(), "--bits", bits, "--samplerate", juce::String (exportRate) });
        ASSERT_EQ (run.exitCode, 0) << run.err;
        EXPECT_TRUE (run.out.contains ("Impulse response: " + folder.getChildFile ("room.ir.pipewire.wav").getFullPathName())) << run.out;

        const auto [camillaPlays, camillaRate] = camillaResponse (camilla.loadFileAsString());
        const auto mono = readWav (scratch["mono.wav"]);
        EXPECT_EQ (camillaRate, exportRate);
        EXPECT_EQ (mono.sampleRate, exportRate);

        for (const auto& [played, expected] : { std::pair { pipeWireResponse (pipeWire.loadFileAsString()), folder.getChildFile ("room.ir.pipewire.wav") },
                                                std::pair { camillaPlays, folder.getChildFile ("room.ir.camilladsp.wav") } })
        {
            ASSERT_EQ (played, expected);
            const auto response = readWav (played);
            ASSERT_EQ (response.channels.size(), 1u);
            EXPECT_EQ (response.sampleRate, mono.sampleRate);
            EXPECT_EQ (response.bitsPerSample, mono.bitsPerSample);
            EXPECT_EQ (response.floatingPoint, mono.floatingPoint);
            // Guards the next check, which two empty or nearly empty responses would also pass.
            EXPECT_GT (response.channels[0].size(), 1000u);
            // Exact equality of the samples is intended: both files hold the same response in the
            // same format, so no rounding difference is allowed for.
            EXPECT_TRUE (response.channels[0] == mono.channels[0]);
        }
    }
}

// Folder names holding what YAML and PipeWire's reader take for something
// else (a line break, a byte-order mark, no character, the end of the
// string): both configurations, read by the players' own readers, still play
// the response written beside them.
TEST (CliExport, AConvolverConfigurationNamesItsResponseWhateverCharactersItsFolderHolds)
{
    struct Name
    {
        const char* what;
        const char* bytes;
    };

    // Each between an "a" and a "z".
    const Name names[] = {
        { "next line (U+0085)", "\xC2\x85" },
        { "another C1 control (U+0090)", "\xC2\x90" },
        { "line separator (U+2028)", "\xE2\x80\xA8" },
        { "paragraph separator (U+2029)", "\xE2\x80\xA9" },
        { "byte-order mark (U+FEFF)", "\xEF\xBB\xBF" },
        { "non-character (U+FFFE)", "\xEF\xBF\xBE" },
        { "non-character (U+FFFF)", "\xEF\xBF\xBF" },
        { "delete, tab, newline and escape", "\x7F\t\n\x1B" },
        { "quotes, a backslash, a hash and a colon", " \"b\" \\ #c: d" },
        { "a character beyond the first plane", "\xF0\x9F\x8E\xB5" },
    };

    const ScratchFolder scratch;
    writePair (scratch, 3.0);

    for (const auto& name : names)
    {
        SCOPED_TRACE (name.what);
        // With a letter on either side, a reader that drops the characters, folds them or stops at
        // them yields a different path, and nothing is hidden by trimming at the ends of the name.
        std::string folderName = "a";
        folderName.append (name.bytes).append ("z");
        const auto folder = scratch[juce::String::fromUTF8 (folderName.c_str())];
        ASSERT_TRUE (folder.createDirectory());
        const auto pipeWire = folder.getChildFile ("room.ir.pipewire.conf");
        const auto camilla = folder.getChildFile ("room.ir.camilladsp.yml");
        const auto run = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--export",
                                          pipeWire.getFullPathName(), "--export", camilla.getFullPathName() });
        ASSERT_EQ (run.exitCode, 0) << run.err;

        // The expected paths are joined as UTF-8 strings, so the comparison below is byte for
        // byte.
        const auto expectedPipeWire = folder.getFullPathName().toStdString() + "/room.ir.pipewire.wav";
        const auto expectedCamilla = folder.getFullPathName().toStdString() + "/room.ir.camilladsp.wav";
        std::string problem;
        // If the parser finds no filename, its explanation takes the filename's place and shows up
        // in the failed comparison.
        EXPECT_EQ (pipeWireFilename (pipeWire.loadFileAsString().toStdString(), problem).value_or (problem), expectedPipeWire);
        EXPECT_EQ (camillaDspFilename (camilla.loadFileAsString().toStdString(), problem).value_or (problem), expectedCamilla);
        EXPECT_TRUE (juce::File (juce::String::fromUTF8 (expectedCamilla.c_str())).existsAsFile());
    }
}

// The response a configuration writes is an output like any other: it never
// lands on an input, nor on another output.
TEST (CliExport, AConvolverConfigurationsResponseNeverOverwritesAnotherFile)
{
    const ScratchFolder scratch;
    writePair (scratch, 2.0);
    // Puts an input exactly where the export's response would go: ref.ir.pipewire.conf leads to
    // ref.ir.pipewire.wav.
    ASSERT_TRUE (scratch["target.wav"].copyFileTo (scratch["ref.ir.pipewire.wav"]));

    // The first case collides with an input, the second with the --ir output of the same run. In
    // neither does the path given to --export itself collide; only the WAV name derived from it
    // does.
    for (const auto& [arguments, message] :
         { std::pair { juce::StringArray { "--target", scratch.path ("ref.ir.pipewire.wav"), "--export", scratch.path ("ref.ir.pipewire.conf") },
                       "--export's impulse response would overwrite the input " + scratch.path ("ref.ir.pipewire.wav") },
           std::pair { juce::StringArray { "--target", scratch.path ("target.wav"), "--ir", scratch.path ("c.ir.camilladsp.wav"), "--export", scratch.path ("c.ir.camilladsp.yml") },
                       "--ir and --export's impulse response name the same file " + scratch.path ("c.ir.camilladsp.wav") } })
    {
        auto command = juce::StringArray { "match", "--source", scratch.path ("source.wav") };
        command.addArray (arguments);
        const auto run = runQuillmatch (command);
        EXPECT_EQ (run.exitCode, 2);
        EXPECT_TRUE (run.err.contains (message)) << run.err;
    }

    EXPECT_EQ (scratch["ref.ir.pipewire.wav"].loadFileAsString(), scratch["target.wav"].loadFileAsString());
    // A refused run must not leave a configuration behind either, as it would name a response that
    // the run never wrote.
    EXPECT_FALSE (scratch["ref.ir.pipewire.conf"].exists());
    EXPECT_FALSE (scratch["c.ir.camilladsp.yml"].exists());
}
