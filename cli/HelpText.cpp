#include "cli/HelpText.h"

#include "cli/MatchModeOption.h"
#include "cli/ParameterHints.h"
#include "cli/ParameterOptions.h"
#include "engine/ParameterTable.h"
#include "engine/ParameterText.h"
#include "files/ExportFormat.h"

namespace
{
constexpr int unlimitedLength = 1024;
constexpr int descriptionColumn = 31;
constexpr int lineWidth = 79;

const char* const introduction = R"(quillmatch gives one recording the tonal balance of another, offline, with
the engine of the Quillmatch plug-in: the same analysis, curve, impulse
response and convolution, so the result is what the plug-in would play.

Usage:
  quillmatch match --target REF.flac --source IN.wav --out OUT.wav [options]
  quillmatch match --target REF.flac --source A.wav B.mp3 --out-dir DIR
  quillmatch --help
  quillmatch --version

Inputs (one target is required):
  --target FILE...             the sound to imitate; every analysis window of
                               it is measured, as in a live capture; several
                               files blend into one target, each weighing as
                               much as its length
  --target-spectrum FILE       a saved .spectrum file instead of target audio
  --target-curve FILE          a curve instead (REW text, frequency and dB a
                               line, or a CSV of the two): the source takes
                               its shape and keeps its own level
  --target-slope DB            a straight slope instead, in dB per octave
                               (-4.5 falls 4.5 dB from each octave to the
                               next), as the simplest curve
  --source FILE...             the sound to correct: analysed, and rendered
                               by --out; several files need --out-dir
  --source-spectrum FILE       a saved .spectrum file for the source; with
                               --source as well, that audio is only rendered
  Mono and stereo audio files of any rate: WAV, RF64, AIFF, FLAC, Ogg Vorbis,
  Opus or MP3. The match runs at the source's rate: a target or spectrum at
  another rate is converted, so every frequency keeps its place.

Outputs (each written to a temporary file and renamed when the run
succeeds; a run that fails writes none of them):
  --out FILE                   the source through the correction, at its rate
                               and channel count: .wav, .flac or .aiff
  --out-dir DIR                with several sources: each one matched into
                               DIR under its own name (an MP3 or Ogg source
                               gives a .wav), as many at a time as there are
                               cores; DIR is made if missing. No output may
                               land on an input, through any name or link
  --bits 16|24|32f             the sample format of --out, the files in
                               --out-dir and --ir (default 24)
  --ir FILE.wav                the impulse response as the plug-in exports it:
                               without --bits, one that would clip in 24 bits
                               is written as 32-bit float
  --save-target-spectrum FILE  the target spectrum, a .spectrum file
  --save-source-spectrum FILE  the source spectrum, a .spectrum file
  --plot FILE.png              the plug-in's plot of target, source and
                               correction, drawn without a display
  --plot-size WxH              the plot's size in pixels (default 1200x600)
  --report                     print the correction at 1/3-octave centres
)";

const char* const afterExports = R"(  --bands N                    the bands of a parametric export, 1 to 20
                               (default 10): shelves and peaking filters

Parameters (the plug-in's knobs, written as the plug-in shows them; case,
blanks and units are loose, so 9300hz reads as 9.3kHz):
)";

const char* const matchingHeading = R"(
Matching:
)";

// The modes' words come from their plans; what each does is told here.
const char* const afterMatchModeOption = R"(                               one correction for both channels (stereo,
                               the default), or one for the mid and one for
                               the side, or one for each channel; mid-side
                               and left-right write --out or --out-dir only,
                               and a mono source takes the first correction
  --phase minimum|linear       minimum phase (the default, as the plug-in
                               plays it: no latency) or linear phase (no
                               phase shift: the matched audio stays aligned
                               with the source, and the responses of --ir
                               and of the convolver exports are symmetric)

Safety (all off by default, so the match is the plug-in's own):
  --max-boost DB               the largest boost the correction may apply
                               (a positive number of decibels)
  --max-cut DB                 the largest cut the correction may apply
                               (a positive number of decibels)
  --ceiling DBFS               one gain for the whole --out file so that its
                               peak stays under this level, instead of
                               clipping (for example -1)
  --true-peak                  --ceiling holds the true peak (4x
                               oversampled, in dBTP) rather than the samples'
  --loudness match|LUFS        one gain for the whole --out file to the
                               target's integrated loudness (ITU-R BS.1770,
                               EBU R128) or to a level such as -14; --ceiling
                               still holds, and says when it lowers it
  A correction beyond +-24 dB anywhere from 20 Hz to 20 kHz is warned of.

Other options:
  -q, --quiet                  print nothing but the --report on standard
                               output; warnings and errors still go to
                               standard error
  -h, --help                   this text
  --version                    the program's version

A progress bar is drawn on standard output when it is a terminal.

Exit codes:
  0  done
  1  unexpected failure
  2  usage: an unknown option, a missing value or a setting no knob shows
  3  an input is missing or unreadable, is not an audio file (WAV, AIFF,
     FLAC, Ogg, Opus, MP3) or spectrum file this program reads, or holds
     what no recording can: a sample rate outside 8000 to 768000 Hz, or a
     spectrum with values below zero, not numbers or only zeros
  5  nothing to match: the target or source is shorter than one analysis
     window (16384 samples up to 48 kHz, as long above) or never rises
     above the level gate, or no
     impulse response could be built from the spectra
  6  an output cannot be written
  7  some sources of an --out-dir batch could not be matched (each says why;
     the others were written), or none could (and a folder made for them
     is taken away again)
)";

juce::String defaultDescription (int index, const ParameterValues& defaults)
{
    if (index == Quillmatch::Samplerate)
        return "default: the source's rate, or 44100";

    const auto text = Quillmatch::parameterText (index, defaults[static_cast<size_t> (index)], unlimitedLength);

    if (index == Quillmatch::Audition)
        return "default " + text + "; Disabled copies the source";

    if (index == Quillmatch::BandEdge)
        return "default " + text + ": past where a side's content ends (its rate's Nyquist frequency, an encoder's low-pass) the correction holds its "
                                   "value there; Match follows the sides over the whole band";

    return "default " + text;
}

// Words from the description column on, as many to a line as fit.
juce::String wrapped (const juce::String& text)
{
    const auto indent = juce::String::repeatedString (" ", descriptionColumn);
    juce::String lines, line;

    for (const auto& word : juce::StringArray::fromTokens (text, " ", ""))
    {
        if (line.isNotEmpty() && descriptionColumn + line.length() + 1 + word.length() > lineWidth)
        {
            lines << indent << line << "\n";
            line.clear();
        }

        line << (line.isEmpty() ? "" : " ") << word;
    }

    return lines + indent + line + "\n";
}

// An option and its description, wrapped from the description column.
juce::String optionRow (const juce::String& option, const juce::String& description)
{
    return option.paddedRight (' ', descriptionColumn) + wrapped (description).substring (descriptionColumn);
}

// --export and --export-format, from the format table.
juce::String exportRows()
{
    juce::StringArray held, names;

    for (const auto format : listedExportFormats())
    {
        held.add (exportFormatEnding (format) + ", " + exportFormatHolds (format));
        names.add (exportFormatName (format));
    }

    const auto lastName = names.strings.getLast();
    names.remove (names.size() - 1);

    return optionRow ("  --export FILE", "the correction for other programs, in the format its name ends with: " + held.joinIntoString ("; ") + "; may be given several times")
           + optionRow ("  --export-format FORMAT", names.joinIntoString (", ") + " or " + lastName + " for every --export, whatever its name");
}
} // namespace

juce::String helpText()
{
    const auto defaults = resolveParameters ({}, 48000);
    juce::String text (introduction);
    text << exportRows() << afterExports;

    for (int index = 0; index < Quillmatch::numParameters; ++index)
    {
        if (! Quillmatch::parameterSpec (index).matcherOption)
            continue;

        const auto option = ("  --" + parameterOptionName (index) + " TEXT").paddedRight (' ', descriptionColumn);
        const auto accepted = acceptedTexts (index);
        const auto byDefault = "(" + defaultDescription (index, defaults) + ")";

        if (descriptionColumn + accepted.length() + 1 + byDefault.length() <= lineWidth)
            text << option << accepted << " " << byDefault << "\n";
        else
            text << option << accepted << "\n"
                 << wrapped (byDefault);
    }

    return text + matchingHeading + "  --match-mode " + matchModeWords().joinIntoString ("|") + "\n" + afterMatchModeOption;
}
