#include "cli/ManualPage.h"

#include "cli/HelpRows.h"
#include "files/ExportFormat.h"

namespace
{
const char* const fileFormats = R"(.SH FILES
.TP
.B Audio in
WAV, RF64, AIFF, FLAC, Ogg Vorbis, Opus and
MP3, mono or stereo, at 8000 to 768000 Hz.
A file shorter than its header or its decoder's estimate is used as far as
it goes, with a warning.
.TP
.B Audio out
\-\-out takes WAV, FLAC or AIFF from its name; the files of \-\-out\-dir are
written in their source's container, or as WAV for an MP3, Ogg or Opus
source.
.TP
.B Spectrum files (.spectrum)
Plain text: the sample rate on the first line, then 8192 magnitudes, one a
line, from 0 Hz up in steps of the rate divided by 16384. A spectrum
analysed above 48 kHz, on a finer grid, adds after each magnitude the 2
(up to 96 kHz) or 4 magnitudes of the finer grid from that frequency up; a
reader of the first number of each line reads it on the coarser grid.
The plug-in's "Save Spectrum..." and "Load Spectrum..." read and write the
same files.
.TP
.B Impulse responses (.wav)
\-\-ir writes a mono WAV at the Samplerate and IR Length settings; an
\-\-export ending in .wav writes the same response on two channels.
)";

const char* const afterExports = R"(.TP
.B Plots (.png)
The plug-in's plot of the target, the source and the correction.
)";

const char* const examples = R"(.SH EXAMPLES
Give a mix the tonal balance of a reference, keeping its peak under \-1 dBFS:
.PP
.RS
.nf
quillmatch match \-\-target reference.flac \-\-source mix.wav \e
    \-\-out matched.wav \-\-ceiling \-1
.fi
.RE
.PP
Match half the way, smoothed, and keep the impulse response for a
convolver:
.PP
.RS
.nf
quillmatch match \-\-target reference.flac \-\-source mix.wav \e
    \-\-out matched.wav \-\-amount 50% \-\-smooth 30% \-\-ir correction.wav
.fi
.RE
.PP
Match every track of an album to one saved target spectrum, and print the
correction of the last:
.PP
.RS
.nf
quillmatch match \-\-target\-spectrum house.spectrum \e
    \-\-source album/*.flac \-\-out\-dir matched \-\-report
.fi
.RE
)";

// One line of running text as the manual's markup reads it: a backslash
// printed as itself, a hyphen that starts a word as a minus sign (options,
// negative numbers), a line that would read as a request kept as text, and
// anything beyond ASCII by its code point.
juce::String escaped (const juce::String& line)
{
    juce::String text;
    juce::juce_wchar previous = ' ';

    for (auto character : line)
    {
        if (character == '\\')
            text << "\\e";
        else if (character == '-' && (previous == ' ' || previous == '-' || previous == '(' || previous == '[' || previous == '|'))
            text << "\\-";
        else if (character > 127)
            text << "\\[u" << juce::String::toHexString (static_cast<int> (character)).toUpperCase().paddedLeft ('0', 4) << "]";
        else
            text << juce::String::charToString (character);

        previous = character;
    }

    if (text.startsWithChar ('.') || text.startsWithChar ('\''))
        return "\\&" + text;

    return text;
}

juce::String paragraph (const juce::StringArray& lines)
{
    juce::String text;

    for (const auto& line : lines)
        text << escaped (line) << "\n";

    return text;
}

juce::String optionEntry (const HelpRow& row)
{
    juce::StringArray names;

    for (const auto& name : row.names)
        names.add ("\\fB" + name.replace ("-", "\\-") + "\\fR");

    auto label = names.joinIntoString (", ");

    if (row.argument.isNotEmpty())
        label << " \\fI" << escaped (row.argument) << "\\fR";

    return ".TP\n" + label + "\n" + paragraph (row.lines);
}

juce::String itemEntry (const HelpRow& row)
{
    return ".TP\n.B " + escaped (row.names[0]) + "\n" + paragraph (row.lines);
}

// A section's title as a subsection of OPTIONS: its first words, with any
// remark in brackets after them kept as the first paragraph.
juce::String subsection (const juce::String& title)
{
    const auto name = title.upToFirstOccurrenceOf (" (", false, false);
    const auto remark = title.fromFirstOccurrenceOf (" (", false, false).upToLastOccurrenceOf (")", false, false);
    juce::String text = ".SS " + escaped (name) + "\n";

    if (remark.isNotEmpty())
        text << escaped (remark.substring (0, 1).toUpperCase() + remark.substring (1)) << ".\n";

    return text;
}
// Every format --export writes, from the format table.
juce::String exportEntries()
{
    juce::String text;

    for (const auto format : listedExportFormats())
        text << ".TP\n.B " << escaped (exportFormatTitle (format) + " (" + exportFormatEnding (format) + ")") << "\n"
             << escaped (exportFormatHolds (format).substring (0, 1).toUpperCase() + exportFormatHolds (format).substring (1)) << ".\n";

    return text;
}
} // namespace

juce::String manualPage (const juce::String& help, const juce::String& version)
{
    juce::String description, synopsis, options, exitStatus;
    juce::String* section = &description;

    for (const auto& row : readHelpRows (help))
    {
        switch (row.kind)
        {
            case HelpRow::Kind::heading:
            {
                const auto& title = row.lines[0];

                if (title == "Usage")
                {
                    section = &synopsis;
                }
                else if (title == "Exit codes")
                {
                    section = &exitStatus;
                }
                else
                {
                    section = &options;
                    options << subsection (title);
                }
                break;
            }
            case HelpRow::Kind::option:
                *section << optionEntry (row);
                break;
            case HelpRow::Kind::item:
                *section << itemEntry (row);
                break;
            case HelpRow::Kind::text:
                if (section == &synopsis)
                    *section << ".nf\n"
                             << paragraph (row.lines) << ".fi\n";
                else
                    *section << ".PP\n"
                             << paragraph (row.lines);
                break;
        }
    }

    juce::String page;
    page << ".TH QUILLMATCH 1 \"\" \"quillmatch " << version << "\" \"User Commands\"\n.nh\n"
         << ".SH NAME\nquillmatch \\- give one recording the tonal balance of another\n"
         << ".SH SYNOPSIS\n"
         << synopsis
         << ".SH DESCRIPTION\n"
         << description
         << ".SH OPTIONS\n"
         << options
         << ".SH \"EXIT STATUS\"\n"
         << exitStatus
         << fileFormats << exportEntries() << afterExports << examples
         << ".SH \"SEE ALSO\"\n.BR quillmatch\\-standalone (1)\n.PP\n"
         << "The plug-in's guide: /usr/share/doc/quillmatch/README.md\n";
    return page;
}
