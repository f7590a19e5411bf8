/*
 * Checks how the settings record travels between memory and its JSON file, on the real file system
 * and at the paths PluginPaths gives. The record is one static object shared by the whole process,
 * so the tests overwrite it between a save and a load to prove that a value came from the file.
 * Together they fix the rules for reading: a missing file is created with the defaults, a missing
 * field keeps its value, and a file that cannot be used changes nothing and is not rewritten.
 */
#include "ProcessorFixture.h"

#include "settings/PluginPaths.h"
#include "settings/PluginSettings.h"

#include <gtest/gtest.h>

namespace
{
juce::File settingsFile() { return juce::File (PluginPaths::getSettingsFile()); }

juce::String documents() { return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName(); }

// Every test starts from a first start: no folders, default record.
class Settings : public testing::Test
{
protected:
    // Deletes the manufacturer folder with all its contents and resets the shared record, as both
    // would otherwise carry over from the test before. The three paths are then set to the
    // documents folder, the value the tests expect wherever a file says nothing.
    void SetUp() override
    {
        juce::File (PluginPaths::getManufacturerDir()).deleteRecursively();
        PluginSettings::settings = PluginSettings {};
        PluginSettings::settings.irSavePath = documents();
        PluginSettings::settings.spectrumSavePath = documents();
        PluginSettings::settings.audioFilePath = documents();
    }
};
} // namespace

TEST_F (Settings, AFirstStartCreatesTheFoldersAndWritesTheDefaults)
{
    const juce::File home ("~");
    EXPECT_TRUE (juce::File (PluginPaths::getManufacturerDir()).isAChildOf (home));

    // No Save is called in this test: with no file present, Load itself has to create the folders
    // and write the record.
    PluginSettings::Load();

    EXPECT_TRUE (juce::File (PluginPaths::getManufacturerDir()).isDirectory());
    EXPECT_TRUE (juce::File (PluginPaths::getPluginResourceDir()).isDirectory());
    EXPECT_TRUE (juce::File (PluginPaths::getPresetsDir()).isDirectory());
    EXPECT_EQ (juce::File (PluginPaths::getPluginResourceDir()).getFileName(), "Quillmatch");
    EXPECT_EQ (juce::File (PluginPaths::getManufacturerDir()).getFileName(), "Ostrel Audio");

    const auto text = settingsFile().loadFileAsString();
    const auto parsed = juce::JSON::parse (text);
    EXPECT_EQ (static_cast<int> (parsed["PluginWidth"]), -1);
    EXPECT_EQ (parsed["IrSavePath"].toString(), documents());
    EXPECT_EQ (parsed["SpectrumSavePath"].toString(), documents());
    // Parsing would hide the order of the keys, so their positions in the raw text are compared:
    // width, IR path, spectrum path, audio path.
    EXPECT_LT (text.indexOf ("PluginWidth"), text.indexOf ("IrSavePath"));
    EXPECT_EQ (parsed["AudioFilePath"].toString(), documents());
    EXPECT_LT (text.indexOf ("IrSavePath"), text.indexOf ("SpectrumSavePath"));
    EXPECT_LT (text.indexOf ("SpectrumSavePath"), text.indexOf ("AudioFilePath"));
}

TEST_F (Settings, AFileWithOnlyTheWidthKeepsTheOtherFieldsAndTheNextSaveWritesAll)
{
    PluginPaths::EnsureDirs();
    // Holds one known key and one the record has no field for, as a file with fewer settings
    // would.
    settingsFile().replaceWithText ("{\"PluginWidth\": 1600, \"Unknown\": true}");

    PluginSettings::Load();
    EXPECT_EQ (PluginSettings::settings.pluginWidth, 1600);
    EXPECT_EQ (PluginSettings::settings.irSavePath, documents());

    PluginSettings::Save();
    const auto parsed = juce::JSON::parse (settingsFile().loadFileAsString());
    auto* object = parsed.getDynamicObject();
    ASSERT_NE (object, nullptr);
    // Exactly the record's four fields are written, so the unknown key does not survive a load
    // followed by a save.
    EXPECT_EQ (object->getProperties().size(), 4);
    EXPECT_EQ (static_cast<int> (parsed["PluginWidth"]), 1600);
    EXPECT_EQ (parsed["SpectrumSavePath"].toString(), documents());
    EXPECT_EQ (parsed["AudioFilePath"].toString(), documents());
}

// Paths are text: a folder named after a date and time is read back like any
// other, and so are the single-quoted strings the reader accepts.
TEST_F (Settings, SavedPathsWithLongRunsOfDigitsAreReadBack)
{
    PluginSettings::settings.pluginWidth = 1500;
    PluginSettings::settings.irSavePath = "/home/engineer/Mixes/20261213104501";
    PluginSettings::settings.spectrumSavePath = "/home/engineer/Spectra/take 000000000017";
    PluginSettings::Save();
    // Empties the record in memory, so the values checked below can only have come from the file.
    PluginSettings::settings = {};

    PluginSettings::Load();

    EXPECT_EQ (PluginSettings::settings.pluginWidth, 1500);
    EXPECT_EQ (PluginSettings::settings.irSavePath, "/home/engineer/Mixes/20261213104501");
    EXPECT_EQ (PluginSettings::settings.spectrumSavePath, "/home/engineer/Spectra/take 000000000017");

    PluginSettings record;
    // Applies text to a local record, without the file or the shared settings. The path is in
    // single quotes, and its run of digits must not be taken for a number.
    PluginSettings::applyJson ("{\"IrSavePath\": '/mixes/1234567890123', \"PluginWidth\": 1200}", record);
    EXPECT_EQ (record.irSavePath, "/mixes/1234567890123");
    EXPECT_EQ (record.pluginWidth, 1200);

    // Minus signs: a negative width (the first start's -1) and dashes in paths.
    PluginSettings::applyJson ("{\"PluginWidth\": -\t1, \"SpectrumSavePath\": \"/mixes/-old-\"}", record);
    // White space between the minus sign and the digit is accepted, so a minus, a tab and a 1 read
    // as -1.
    EXPECT_EQ (record.pluginWidth, -1);
    EXPECT_EQ (record.spectrumSavePath, "/mixes/-old-");
}

TEST_F (Settings, CorruptFilesReadNothingAndStayUntouched)
{
    // Besides broken syntax this holds nesting deep enough to exhaust a recursive reader, numbers
    // cut off after the minus sign, and widths that do not fit an int, such as 5e9 against a
    // maximum of 2147483647. A width given as a string or a boolean is refused as well, even when
    // the string reads as a usable number.
    const juce::String corrupt[] = { "", "{not json", "[1, 2, 3]", "42", juce::String::repeatedString ("[", 200000),
                                     "{\"PluginWidth\": " + juce::String::repeatedString ("{\"a\":", 5000) + "1",
                                     "{\"PluginWidth\": 22222222222222222222}", "{\"PluginWidth\": 1e3000000000}",
                                     "{'a\": 1, \"PluginWidth\": 22222222222222222222}", "{\"PluginWidth\": -",
                                     "{\"PluginWidth\": - \t", "{\"PluginWidth\": 1e999}", "{\"PluginWidth\": -1e999}",
                                     "{\"PluginWidth\": 5e9}", "{\"PluginWidth\": 999999999.5e9}",
                                     "{\"PluginWidth\": \"1200\"}", "{\"PluginWidth\": \"1e7777777777\"}",
                                     "{\"PluginWidth\": true}" };

    for (const auto& text : corrupt)
    {
        // Only the start of the text is traced, since one entry is 200000 characters long.
        SCOPED_TRACE (text.substring (0, 20));
        PluginPaths::EnsureDirs();
        settingsFile().replaceWithText (text);
        // A width found in none of the texts, so a partly applied file would show.
        PluginSettings::settings.pluginWidth = 1234;

        PluginSettings::Load();

        EXPECT_EQ (PluginSettings::settings.pluginWidth, 1234);
        // Unlike a missing file, an unusable one is not replaced by the defaults. That includes
        // the empty file, which counts as corrupt and not as absent.
        EXPECT_EQ (settingsFile().loadFileAsString(), text);
    }
}

TEST_F (Settings, AFolderNamedLikeTheFileIsTreatedAsMissing)
{
    PluginPaths::EnsureDirs();
    // Puts a folder at the very path of the settings file, so it can be neither read nor written
    // as one.
    ASSERT_TRUE (settingsFile().createDirectory());
    PluginSettings::settings.pluginWidth = 900;

    PluginSettings::Load();
    PluginSettings::Save();

    // Save must not delete the folder to make room for its file, and the width in memory outlasts
    // both calls.
    EXPECT_TRUE (settingsFile().isDirectory());
    EXPECT_EQ (PluginSettings::settings.pluginWidth, 900);
}

TEST_F (Settings, ANewProcessorReadsTheWidthAnEarlierOneSaved)
{
    auto first = makeQuietProcessor();
    PluginSettings::settings.pluginWidth = 1777;
    PluginSettings::Save();
    // Both processors share the static record, so it is changed after the save. The 1777 can then
    // only come from the file, read while the second processor is constructed.
    PluginSettings::settings.pluginWidth = -1;

    auto second = makeQuietProcessor();
    EXPECT_EQ (PluginSettings::settings.pluginWidth, 1777);
}
