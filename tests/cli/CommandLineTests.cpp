/*
 * Checks how a typed command line becomes a request: what is read into it, what stays unset, and
 * which mistakes are refused in which words. A test hands a line to parse, which splits it and
 * passes the pieces to parseCommandLine with a fixed folder, then looks at which of three results
 * came back: a match request, a request for help or a failure. The tests create none of the files
 * they name, so what is compared is paths and settings, not audio. The tests share nothing but
 * that constant folder, so they can run in any order.
 */
#include "cli/CommandLine.h"
#include "engine/ParameterTextParsing.h"

#include <gtest/gtest.h>

using namespace Quillmatch;

namespace
{
// Relative names in the test lines are expected to resolve against this folder, so "ref.wav"
// becomes /home/engineer/session/ref.wav, while an absolute name such as /abs/in.wav stays as it
// is. The folder need not exist.
const juce::File workingDirectory ("/home/engineer/session");

// Splits at single spaces, with double quotes keeping a spaced argument together. An empty line
// gives no arguments at all, but a space at the end would give one more, empty argument, so lines
// built from parts have to be trimmed first.
std::variant<MatchRequest, HelpRequest, Failure> parse (const juce::String& line)
{
    return parseCommandLine (juce::StringArray::fromTokens (line, " ", "\""), workingDirectory);
}
} // namespace

// Gives one line with many options in both spellings, "--ir ir.wav" style and "--ir=ir.wav" style,
// and checks that they land in the right fields. Values with a sign, such as -3dB, must be read as
// values although they start with a hyphen.
TEST (CommandLine, ReadsAFullMatch)
{
    const auto parsed = parse ("match --target ref.wav --source /abs/in.wav --out out.wav --ir=ir.wav --save-target-spectrum t.spectrum "
                               "--save-source-spectrum s.spectrum --plot plot.png --plot-size 800x400 --bits 32f --report -q "
                               "--smooth 35% --lows 109Hz --highs=9.3kHz --amount 80% --ir-length 4096 --samplerate 44100 "
                               "--output-level normalized --stereo-in mono --gain-target -3dB --gain-source +1.5dB --audition disabled --live-fft active --band-edge match");
    // The failure's message is fetched only when the assertion fails, so std::get<Failure> is not
    // reached after a successful parse. The assertion also guards the std::get<MatchRequest>
    // below, which would throw on another alternative.
    ASSERT_TRUE (std::holds_alternative<MatchRequest> (parsed)) << std::get<Failure> (parsed).message;
    const auto& request = std::get<MatchRequest> (parsed);

    EXPECT_TRUE (request.targets == std::vector<juce::File> { workingDirectory.getChildFile ("ref.wav") });
    EXPECT_TRUE (request.sources == std::vector<juce::File> { juce::File ("/abs/in.wav") });
    EXPECT_EQ (request.out, workingDirectory.getChildFile ("out.wav"));
    EXPECT_EQ (request.ir, workingDirectory.getChildFile ("ir.wav"));
    EXPECT_EQ (request.saveTargetSpectrum, workingDirectory.getChildFile ("t.spectrum"));
    EXPECT_EQ (request.saveSourceSpectrum, workingDirectory.getChildFile ("s.spectrum"));
    EXPECT_EQ (request.plot, workingDirectory.getChildFile ("plot.png"));
    EXPECT_EQ (request.plotWidth, 800);
    EXPECT_EQ (request.plotHeight, 400);
    EXPECT_EQ (request.bits, OutputBits::float32);
    EXPECT_TRUE (request.report);
    EXPECT_TRUE (request.quiet);

    // The expected settings in parameter index order, on a grid where 35% is step 3500 and 80% is
    // step 8000. The gains of -3 dB and +1.5 dB give 4750 and 5125, that is 250 below and 125
    // above the middle step 5000. Entries for the parameters skipped in the loop are never read
    // but must stay, or the later ones would shift.
    const int expectedSteps[] = { 3500, 5000, 5000, 8000, 6000, 0, 10000, 0, 4750, 5125, 0, 10000, 0, 0, 0, 10000, 0, 0, 0, 0, 0 };

    // Walks the whole parameter list, so a newly added parameter needs an entry in expectedSteps
    // or a place among the exceptions; otherwise the loop would read past the end of the array.
    for (int index = 0; index < numParameters; ++index)
    {
        // A setting of the plug-in's inputs or of its audition is no option
        // of the matcher, and Match Mode, Phase and the limits are its own
        // --match-mode, --phase, --max-boost and --max-cut.
        if (index == TargetInput || index == Follow || index == Matching || index == Phase || index == MaxBoost || index == MaxCut || index == LevelMatch || index == HearReference)
        {
            // Skipped parameters must be empty, not merely ignored: a value here would mean the
            // command line had set something it offers no such option for.
            EXPECT_FALSE (request.parameters[static_cast<size_t> (index)].has_value());
            continue;
        }

        // Has to stop the test when the value is absent, because the next line dereferences the
        // optional.
        ASSERT_TRUE (request.parameters[static_cast<size_t> (index)].has_value()) << index;
        // Compares for exact equality, without a tolerance, so the text has to be rounded to the
        // very grid point that parameterGridValue gives for the step. A value that is merely
        // close, such as one step away, fails.
        EXPECT_EQ (*request.parameters[static_cast<size_t> (index)], Quillmatch::parameterGridValue (expectedSteps[index])) << index;
    }
}

// A list of files runs on until something that looks like an option. Here --source ends the
// targets after two files and --out-dir ends the sources after three.
TEST (CommandLine, ReadsSeveralTargetsAndSourcesUpToTheNextOption)
{
    const auto parsed = parse ("match --target a.wav b.flac --source c.wav d.mp3 e.ogg --out-dir out --smooth 35%");
    ASSERT_TRUE (std::holds_alternative<MatchRequest> (parsed)) << std::get<Failure> (parsed).message;
    const auto& request = std::get<MatchRequest> (parsed);

    // The extra parentheses are needed because the preprocessor would otherwise take the comma
    // between the two files as separating two arguments of the macro.
    EXPECT_TRUE (request.targets == (std::vector<juce::File> { workingDirectory.getChildFile ("a.wav"), workingDirectory.getChildFile ("b.flac") }));
    // Checked with an assertion since the next line reads the third element, which must exist.
    ASSERT_EQ (request.sources.size(), 3u);
    EXPECT_EQ (request.sources[2], workingDirectory.getChildFile ("e.ogg"));
    EXPECT_EQ (request.outDir, workingDirectory.getChildFile ("out"));
    EXPECT_TRUE (request.parameters[Smooth].has_value());

    // -q ends a list of files as a long option does.
    const auto quiet = parse ("match --target a.wav -q --source c.wav --report");
    // If the short option were taken for a file name, the targets would hold two entries and quiet
    // would stay false; the two checks below look at both sides of that.
    ASSERT_TRUE (std::holds_alternative<MatchRequest> (quiet)) << std::get<Failure> (quiet).message;
    EXPECT_TRUE (std::get<MatchRequest> (quiet).targets == std::vector<juce::File> { workingDirectory.getChildFile ("a.wav") });
    EXPECT_TRUE (std::get<MatchRequest> (quiet).quiet);
}

// A parameter that was not given must be an empty optional, not its default value, so that whoever
// uses the request can tell "not given" from "given as the default".
TEST (CommandLine, LeavesParametersNotGivenUnset)
{
    // This line also shows that a target spectrum with --ir is a full request without any source.
    const auto parsed = parse ("match --target-spectrum t.spectrum --ir ir.wav");
    ASSERT_TRUE (std::holds_alternative<MatchRequest> (parsed));

    for (const auto& value : std::get<MatchRequest> (parsed).parameters)
        EXPECT_FALSE (value.has_value());

    // The bit depth, unlike the parameters, has a default in the request itself: 24-bit integer.
    EXPECT_EQ (std::get<MatchRequest> (parsed).bits, OutputBits::int24);
}

TEST (CommandLine, AsksForHelpFromAnywhere)
{
    // Help wins over problems elsewhere on the line, before or after it. "match --target a.wav"
    // alone leaves nothing to do, and --bits 99 is outside 16, 24 and 32f, yet both lines give
    // help instead of a usage failure.
    for (const auto* line : { "--help", "-h", "help", "match --target a.wav --help", "match -h --bits 99" })
        EXPECT_TRUE (std::holds_alternative<HelpRequest> (parse (line))) << line;
}

// --export may be given for several files, each in the format its name ends
// with, or every one in the format --export-format names.
TEST (CommandLine, ReadsEveryExportWithItsFormat)
{
    // Endings are matched without regard to case, as D.CSV and e.GraphicEQ.txt show. --bits 16 is
    // accepted because ir.wav is an export that writes a response; with c.csv as the sole export
    // the same option is refused in the table further down.
    const auto byName = parse ("match --target a.wav --source b.wav --export c.frd --export D.CSV --export e.GraphicEQ.txt --export ir.wav --bits 16");
    ASSERT_TRUE (std::holds_alternative<MatchRequest> (byName)) << std::get<Failure> (byName).message;
    const auto& exports = std::get<MatchRequest> (byName).exports;
    ASSERT_EQ (exports.size(), 4u);
    EXPECT_EQ (exportFormatForFile (exports[0]), ExportFormat::rew);
    EXPECT_EQ (exportFormatForFile (exports[1]), ExportFormat::csv);
    EXPECT_EQ (exportFormatForFile (exports[2]), ExportFormat::graphicEq);
    EXPECT_EQ (exportFormatForFile (exports[3]), ExportFormat::stereoIr);
    // Stays unset when the names decide, so each export's format is worked out from its own file
    // name.
    EXPECT_FALSE (std::get<MatchRequest> (byName).exportFormat.has_value());

    // The name curve.txt has no known ending and is refused on its own, so this line passes only
    // because the format is given. It stands before --export here, and its name is written in
    // mixed case.
    const auto forced = parse ("match --target a.wav --export-format GraphicEQ --export curve.txt");
    ASSERT_TRUE (std::holds_alternative<MatchRequest> (forced)) << std::get<Failure> (forced).message;
    EXPECT_EQ (std::get<MatchRequest> (forced).exportFormat, ExportFormat::graphicEq);
}

TEST (CommandLine, ReadsTheMatchModeInAnyCase)
{
    // The empty first row gives no option at all and so checks the default, stereo. The others
    // cover the separate and the "=" form and a name in mixed case.
    const std::pair<const char*, MatchMode> cases[] = {
        { "", MatchMode::stereo },
        { "--match-mode stereo", MatchMode::stereo },
        { "--match-mode Mid-Side", MatchMode::midSide },
        { "--match-mode=left-right", MatchMode::leftRight },
    };

    for (const auto& [option, mode] : cases)
    {
        // Without trim, the row with no option would end in a space and be split into an extra
        // empty argument. Two sources with --out-dir show that the two-signal modes accept several
        // files; the refusals concern outputs that hold one spectrum or correction.
        const auto parsed = parse ((juce::String ("match --target a.wav --source b.wav c.wav --out-dir out ") + option).trim());
        ASSERT_TRUE (std::holds_alternative<MatchRequest> (parsed)) << option << ": " << std::get<Failure> (parsed).message;
        EXPECT_EQ (std::get<MatchRequest> (parsed).matchMode, mode) << option;
    }
}

TEST (CommandLine, ReadsThePhaseInAnyCase)
{
    // Minimum phase is what a line without --phase gets; naming it must give the same result.
    const std::pair<const char*, Quillmatch::ResponsePhase> cases[] = {
        { "", Quillmatch::ResponsePhase::minimum },
        { "--phase minimum", Quillmatch::ResponsePhase::minimum },
        { "--phase Linear", Quillmatch::ResponsePhase::linear },
        { "--phase=linear", Quillmatch::ResponsePhase::linear },
    };

    for (const auto& [option, phase] : cases)
    {
        // Trimmed for the same reason as in the match mode test. The result is read from the
        // request's own phase field, since the parameter called Phase is left unset by the command
        // line.
        const auto parsed = parse ((juce::String ("match --target a.wav --source b.wav --out c.wav ") + option).trim());
        ASSERT_TRUE (std::holds_alternative<MatchRequest> (parsed)) << option << ": " << std::get<Failure> (parsed).message;
        EXPECT_EQ (std::get<MatchRequest> (parsed).phase, phase) << option;
    }
}

TEST (CommandLine, RefusesMalformedCommandsWithAUsageMessageNamingTheProblem)
{
    // Pairs a line with a part of the message it must give. Rows often carry --report or an output
    // just to have something to do, because "nothing to do" would otherwise be a second problem
    // competing with the one under test. Values such as --14 are attached with "=" so that they do
    // not stand as an argument of their own, which starts like an option. Keep a new row to one
    // mistake, so that it does not depend on the order of the parser's checks.
    const std::pair<const char*, const char*> cases[] = {
        { "", "no command given" },
        { "mtach --target a.wav --report", "unknown command 'mtach'" },
        { "match --target a.wav --report --colour red", "unknown option --colour" },
        { "match --target a.wav --source b.wav --target-input sidechain", "unknown option --target-input" },
        { "match --target a.wav --report extra", "unexpected argument 'extra'" },
        { "match --target a.wav --bits 24 extra --report", "unexpected argument 'extra'" },
        { "match --report --target", "--target needs a value" },
        { "match --target --report", "--target needs a value" },
        { "match --target -q --report", "--target needs a value" },
        { "match --target= --report", "--target needs a value" },
        { "match --target a.wav --report --smooth 1% --smooth 2%", "--smooth is given twice" },
        { "match --target a.wav --report --lows 5Hz", "--lows: '5Hz' is not a Lows setting; it takes Disabled, 20Hz ... 1000Hz" },
        { "match --target a.wav --report --ir-length 3000", "it takes 1024, 2048, 4096 or 8192" },
        { "match --target a.wav --report --bits 32", "--bits takes 16, 24 or 32f, not '32'" },
        { "match --target a.wav --report --plot-size 800", "--plot-size takes WIDTHxHEIGHT" },
        { "match --target a.wav --report --plot-size 100x400", "--plot-size takes WIDTHxHEIGHT" },
        { "match --source a.wav --out b.wav", "give the target as either --target FILE... or --target-spectrum FILE.spectrum" },
        { "match --target a.wav --target-spectrum a.spectrum --report", "give the target as either" },
        { "match --target a.wav --out b.wav", "--out needs --source" },
        { "match --target a.wav --source-spectrum s.spectrum --out b.wav", "--out needs --source" },
        { "match --target a.wav --save-source-spectrum s.spectrum", "--save-source-spectrum needs --source or --source-spectrum" },
        { "match --target a.wav --source b.wav", "nothing to do" },
        { "match --target a.wav --report --plot-size 800x400", "--plot-size needs --plot" },
        { "match --target a.wav --report --bits 16", "--bits needs --out, --out-dir, --ir or an --export that writes a response (.wav, .ir.pipewire.conf, .ir.camilladsp.yml)" },
        { "match --target a.wav --bits 16 --export c.csv", "--bits needs --out, --out-dir, --ir or an --export that writes a response (.wav, .ir.pipewire.conf, .ir.camilladsp.yml)" },
        { "match --target a.wav --source b.wav --out c.wav --ir c.wav", "--out and --ir name the same file" },
        { "match --target a.wav --source b.wav --out b.wav", "--out would overwrite the input" },
        { "match --target-spectrum t.spectrum --save-target-spectrum t.spectrum", "--save-target-spectrum would overwrite the input" },
        { "match --target a.wav --source b.wav --export curve.txt", "--export curve.txt: the format is chosen by the name's ending, or by --export-format: apo (.apo.txt), pipewire (.pipewire.conf), camilladsp (.camilladsp.yml), pipewire-ir (.ir.pipewire.conf), camilladsp-ir (.ir.camilladsp.yml), graphiceq (.graphiceq.txt), rew (.frd), csv (.csv), wav (.wav)" },
        { "match --target a.wav --source b.wav --export .csv", "--export .csv: the format is chosen" },
        { "match --target a.wav --source b.wav --export c.frd --export-format camilla", "--export-format: 'camilla' is not a format; it takes apo (.apo.txt), pipewire" },
        { "match --target a.wav --report --export-format csv", "--export-format needs --export" },
        { "match --target a.wav --source b.wav --export c.frd --export c.frd", "--export and --export name the same file" },
        { "match --target a.wav --source b.wav --export b.wav --export-format csv", "--export would overwrite the input" },
        { "match --target a.wav --source b.wav c.wav --out-dir out --export c.frd", "--export names one file and cannot go with --out-dir" },
        { "match --target-slope -30 --source b.wav --out c.wav", "--target-slope takes a slope from -12 to 12 dB per octave, not '-30'" },
        { "match --target-slope steep --source b.wav --out c.wav", "--target-slope takes a slope from -12 to 12 dB per octave, not 'steep'" },
        { "match --target a.wav --target-slope -3 --source b.wav --out c.wav", "give the target as either" },
        { "match --target-curve c.frd --target-slope -3 --source b.wav --out o.wav", "give the target as either" },
        { "match --target-curve c.frd --report", "a target curve needs --source or --source-spectrum" },
        { "match --target-slope -3 --source b.wav --save-target-spectrum t.spectrum", "--save-target-spectrum saves a recording's spectrum, and a target curve has no level" },
        { "match --target-slope -3 --source b.wav --out o.wav --match-mode mid-side", "a target curve is one shape for both channels, and --match-mode mid-side matches each of two signals to its own target" },
        { "match --target-curve c.wav --source b.wav --ir c.wav", "--ir would overwrite the input" },
        { "match --target a.wav --source b.wav --out c.wav --phase sideways", "--phase takes minimum or linear, not 'sideways'" },
        { "match --target a.wav --source b.wav --out c.wav --loudness loud", "--loudness takes match (the target's integrated loudness) or a level from -70 to 0 LUFS, not 'loud'" },
        { "match --target a.wav --source b.wav --out c.wav --loudness -80", "from -70 to 0 LUFS, not '-80'" },
        { "match --target a.wav --source b.wav --out c.wav --loudness +3", "from -70 to 0 LUFS, not '+3'" },
        { "match --target a.wav --source b.wav --out c.wav --loudness=--14", "from -70 to 0 LUFS, not '--14'" },
        { "match --target a.wav --source b.wav --out c.wav --ceiling=+-3", "--ceiling takes a peak level from -60 to 0 dBFS, not '+-3'" },
        { "match --target a.wav --source b.wav --out c.wav --ceiling=-1-5", "--ceiling takes a peak level from -60 to 0 dBFS, not '-1-5'" },
        { "match --target a.wav --source b.wav --out c.wav --ceiling=-1..5", "--ceiling takes a peak level from -60 to 0 dBFS, not '-1..5'" },
        { "match --target a.wav --source b.wav --out c.wav --max-cut=--6", "--max-cut takes a positive number of decibels up to 120" },
        { "match --target-slope=--3 --source b.wav --out c.wav", "--target-slope takes a slope from -12 to 12 dB per octave, not '--3'" },
        { "match --target a.wav --source b.wav --ir c.wav --loudness -14", "--loudness needs --out or --out-dir, the audio it applies to" },
        { "match --target-spectrum t.spectrum --source b.wav --out c.wav --loudness match", "--loudness match needs target audio (--target): a spectrum file has no loudness" },
        { "match --target a.wav --source b.wav --out c.wav --true-peak", "--true-peak needs --ceiling, the peak it measures" },
        { "match --target a.wav --source b.wav --out c.wav --match-mode diagonal", "--match-mode takes stereo, mid-side, left-right, not 'diagonal'" },
        { "match --target a.wav --source b.wav --out c.wav --ir i.wav --match-mode mid-side", "--ir holds one spectrum or correction, and --match-mode mid-side has two" },
        { "match --target-spectrum t.spectrum --source b.wav --out c.wav --match-mode left-right", "--target-spectrum holds one spectrum or correction" },
        { "match --target a.wav --source b.wav c.wav --out-dir out --report --match-mode mid-side", "--report holds one spectrum or correction" },
        { "match --target a.wav --source b.wav --out c.wav --export c.csv --match-mode mid-side", "--export holds one spectrum or correction" },
    };

    for (const auto& [line, message] : cases)
    {
        const auto parsed = parse (line);
        // Ends the whole test at the first line that is not refused, leaving later rows unchecked,
        // because there is no failure to look at. The checks below let the loop go on and name the
        // line instead.
        ASSERT_TRUE (std::holds_alternative<Failure> (parsed)) << line;
        const auto& failure = std::get<Failure> (parsed);
        EXPECT_EQ (failure.code, ExitCode::usage) << line;
        // Looks for a substring, so a row may hold just the telling part of a long message, as
        // "give the target as either" does.
        EXPECT_TRUE (failure.message.contains (message)) << line << " gave: " << failure.message;
        // The hint at the help must close the message, whatever the problem was.
        EXPECT_TRUE (failure.message.endsWith ("(see quillmatch --help)")) << line;
    }

    // A value of 100 kB is shown by its start only.
    const auto parsed = parse ("match --target a.wav --report --ceiling=-" + juce::String::repeatedString ("1", 100000));
    // The length named below is that of the whole argument: 11 characters of "--ceiling=-" plus
    // 100000 digits make 100011.
    ASSERT_TRUE (std::holds_alternative<Failure> (parsed));
    const auto& failure = std::get<Failure> (parsed);
    EXPECT_TRUE (failure.message.contains ("the argument '--ceiling=-1111111111111...' is 100011 bytes long")) << failure.message;
    // Bounds the entire message, including the hint at the end, so no other part of it can repeat
    // the long value.
    EXPECT_LT (failure.message.length(), 200);
}
