/*
 * Checks that the manual page and the shell completion, both generated from the help text, keep up
 * with it. Small invented help texts test single rules of markup and refusal, while the real help
 * text shows that its options and the export formats come through. A change to the layout of the
 * help can therefore break these tests without any change to the generators.
 */
#include "cli/BashCompletion.h"
#include "cli/HelpText.h"
#include "cli/ManualPage.h"
#include "files/ExportFormat.h"

#include <gtest/gtest.h>

namespace
{
// Builds the smallest help used here: a usage line, then an Options heading with the one row under
// test.
const juce::String helpWithOneOption (const juce::String& row)
{
    return "Usage:\n  quillmatch match --one X\n\nOptions:\n" + row + "\n";
}
} // namespace

TEST (ManualPage, KeepsTheHelpsTextAsTextInTheManualsMarkup)
{
    struct Case
    {
        const char* description;
        const char* printed;
        const char* written;
    };

    // In manual markup a line starting with a dot or a quote is a request, which a leading \&
    // prevents, and \e prints a backslash. The hyphens of options and negative numbers become \-,
    // but the one in "plug-in" stays.
    const Case cases[] = {
        { "a line that would read as a request", ".spectrum files", "\\&.spectrum files" },
        { "a line that would read as a request (quote)", "'quoted' words", "\\&'quoted' words" },
        { "a backslash", "C:\\music", "C:\\emusic" },
        { "a negative number", "for example -1", "for example \\-1" },
        { "an option named in the text", "with --bits, or", "with \\-\\-bits, or" },
        { "a hyphen inside a word", "plug-in", "plug-in" },
        { "a character beyond ASCII", "\xc2\xb1 24 dB", "\\[u00B1] 24 dB" },
    };

    for (const auto& testCase : cases)
    {
        // The UTF-8 wrapper is needed for the row with ±, whose two bytes must be read as one
        // character.
        const auto help = helpWithOneOption ("  --one X                      " + juce::String (juce::CharPointer_UTF8 (testCase.printed)));
        const auto page = manualPage (help, "1.0");
        // The newlines on both sides demand a whole line; without them a missing \& could not be
        // told from text before it.
        EXPECT_TRUE (page.contains ("\n" + juce::String (testCase.written) + "\n")) << testCase.description << ":\n"
                                                                                    << page;
    }
}

TEST (ManualPage, GivesEveryOptionItsNamesAndArgument)
{
    const auto page = manualPage (helpText(), "1.0");

    EXPECT_TRUE (page.contains (".TP\n\\fB\\-q\\fR, \\fB\\-\\-quiet\\fR\n"));
    EXPECT_TRUE (page.contains (".TP\n\\fB\\-\\-target\\fR \\fIFILE...\\fR\n"));
    EXPECT_TRUE (page.contains (".TP\n\\fB\\-\\-bits\\fR \\fI16|24|32f\\fR\n"));
    EXPECT_TRUE (page.contains (".TH QUILLMATCH 1 \"\" \"quillmatch 1.0\""));
    EXPECT_TRUE (page.contains (".SS Inputs\nOne target is required.\n"));
}

// An option taking FILE or DIR that the generator has no entry for gives no completion at all. The
// last check applies this to the real help, so adding such an option there without teaching the
// generator about it fails here.
TEST (BashCompletion, RefusesAFileOptionWhoseFilesItDoesNotKnow)
{
    EXPECT_FALSE (bashCompletion (helpWithOneOption ("  --new-output FILE            where it goes")).has_value());
    EXPECT_FALSE (bashCompletion (helpWithOneOption ("  --new-folder DIR             where they go")).has_value());
    EXPECT_TRUE (bashCompletion (helpWithOneOption ("  --plot FILE.png              the plot")).has_value());
    EXPECT_TRUE (bashCompletion (helpText()).has_value());
}

// Every export format is told of wherever formats are listed, from its one
// row of the format table: the help's --export and --export-format, the
// manual page's files and the completion's endings and names.
TEST (ExportFormats, EveryFormatIsInTheHelpTheManualAndTheCompletion)
{
    const auto help = helpText();
    const auto page = manualPage (help, "1.0");
    const auto completion = bashCompletion (help);
    ASSERT_TRUE (completion.has_value());
    // Cuts out the one row, so a format mentioned elsewhere in the help does not count. If "
    // --bands" no longer followed, the cut would run to the end of the help and check less.
    const auto exportRow = help.fromFirstOccurrenceOf ("  --export FILE", false, false).upToFirstOccurrenceOf ("  --bands", false, false);
    const auto formatRow = help.fromFirstOccurrenceOf ("  --export-format FORMAT", false, false).upToFirstOccurrenceOf ("\n  --", false, false);
    const auto formats = listedExportFormats();
    // Equal counts catch a format that is present in one list but left out of the other.
    ASSERT_EQ (formats.size(), exportFormatNames().size());

    for (const auto format : formats)
    {
        const auto ending = exportFormatEnding (format);
        SCOPED_TRACE (ending);
        EXPECT_TRUE (exportRow.contains (ending + ",")) << exportRow;
        EXPECT_TRUE (formatRow.contains (exportFormatName (format))) << formatRow;
        EXPECT_TRUE (page.contains (".B " + exportFormatTitle (format).replace ("-", "\\-") + " (" + ending + ")\n")) << page;
        // Compared without its leading dot, so ".frd" is looked for as "frd".
        EXPECT_TRUE (completion->contains (ending.substring (1))) << ending;
        EXPECT_TRUE (completion->contains (exportFormatName (format))) << exportFormatName (format);
    }
}
