#include "EngineFixture.h"

#include "engine/Regrid.h"
#include "files/SpectrumFile.h"
#include "files/TextFileReading.h"

#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Quillmatch;

namespace
{
juce::File scratchFile (const char* name)
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
}
} // namespace

TEST (SpectrumFile, WritesTheRateThen8192ValuesWithEightDecimalsOrMoreAndCrLf)
{
    std::vector<float> values (16384, 0.0f);
    values[0] = 0.25f;
    values[1] = -2.5f;
    values[3] = 0.012345678f;
    values[8191] = 1.0f;
    values[8192] = 99.0f;

    const auto text = SpectrumFile::format (48000, values);

    EXPECT_TRUE (text.startsWith ("48000\r\n0.25000000\r\n-2.50000000\r\n0.00000000\r\n0.012345678\r\n"));
    EXPECT_TRUE (text.endsWith ("\r\n1.00000000"));
    EXPECT_EQ (text.indexOf ("99.0"), -1);
    juce::StringArray lines;
    lines.addTokens (text, "\n", "");
    EXPECT_EQ (lines.size(), 8193);
    EXPECT_EQ (text.replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1);
}

// Every value is read back as the very float that was written, the quietest
// included: a match from saved spectra is the direct match.
TEST (SpectrumFile, EveryValueReadsBackBitForBit)
{
    const float cases[] = { 0.0f, 1.0f, 0.1f, 0.012345678f, 3.0e-4f, 1.2345679e-6f, 4.9e-9f, 1.0e-12f, 7.0e-20f, 1.0e-38f, 1.4e-45f, 123456.79f, 3.4e38f };
    std::vector<float> values (16384, 0.0f);
    juce::Random random (7);

    for (size_t k = 0; k < 8192; ++k)
        values[k] = k < std::size (cases) ? cases[k] : std::ldexp (random.nextFloat(), -random.nextInt (120));

    const auto contents = SpectrumFile::parse (SpectrumFile::format (44100, values));
    ASSERT_EQ (contents.values.size(), 8192u);

    for (size_t k = 0; k < 8192; ++k)
        ASSERT_EQ (contents.values[k], values[k]) << "line " << k + 2 << ": " << values[k];
}

TEST (SpectrumFile, SaveThenLoadReproducesTheAverageMirroredWithCountOne)
{
    auto engine = makeManualEngine();
    applyParameters (*engine);
    fillResponse (engine->sourceResponse, 6, [] (int k)
                  { return 0.001f + 0.37f * std::abs (std::sin (static_cast<float> (k) * 0.1f)); });
    const auto values = SpectrumFile::valuesToSave (engine->sourceResponse, engine->gainSource.load());

    const auto file = scratchFile ("roundtrip.spectrum");
    ASSERT_TRUE (SpectrumFile::save (file, engine->hostSampleRate.load(), values));

    auto other = makeManualEngine();
    other->targetResponse.magnitudes[8192] = 5.5f;
    other->needsRecompute.store (false);
    const auto result = SpectrumFile::load (file, *other, Quillmatch::Side::target);

    EXPECT_TRUE (result.loaded);
    EXPECT_FALSE (result.rateDiffers);
    EXPECT_EQ (other->targetResponse.blocksProcessed, 1);
    EXPECT_EQ (other->targetResponse.magnitudes[8192], 5.5f);
    EXPECT_TRUE (other->needsRecompute.load());

    for (int k = 0; k < 8192; ++k)
    {
        const auto average = engine->sourceResponse.magnitudes[static_cast<size_t> (k)] / 6.0f;
        ASSERT_NEAR (other->targetResponse.magnitudes[static_cast<size_t> (k)], average, 5e-9f + average * 2.5e-7f) << k;

        if (k > 0)
        {
            ASSERT_EQ (other->targetResponse.magnitudes[static_cast<size_t> (16384 - k)], other->targetResponse.magnitudes[static_cast<size_t> (k)]);
        }
    }

    EXPECT_EQ (other->sourceResponse.blocksProcessed, 0);
    file.deleteFile();
}

TEST (SpectrumFile, ParsesTheRateLineAndRejectsTheWrongNumberOfValues)
{
    struct Case
    {
        const char* name;
        juce::String text;
        int rate;
        bool loads;
    };

    const auto values = [] (int count, const char* ending = "")
    {
        juce::StringArray lines;
        for (int i = 0; i < count; ++i)
            lines.add ("0.5");
        return lines.joinIntoString ("\r\n") + ending;
    };

    const Case table[] = {
        { "fractional rate", "48000.5\r\n" + values (8192), 48000, true },
        { "other rate", "44100\r\n" + values (8192), 44100, true },
        { "LF endings", "48000\n" + values (8192).replace ("\r\n", "\n"), 48000, true },
        { "rate only", "48000", 48000, false },
        { "final line break", "48000\r\n" + values (8192, "\r\n"), 48000, true },
        { "blank lines at the end", "48000\r\n" + values (8192, "\r\n\r\n  \r\n"), 48000, true },
        { "one value short", "48000\r\n" + values (8191), 48000, false },
        { "empty", "", -1, false },
        { "garbage rate", "abc\r\n" + values (8192), 0, true },
    };

    for (const auto& c : table)
    {
        SCOPED_TRACE (c.name);
        const auto file = scratchFile ("case.spectrum");
        ASSERT_TRUE (file.replaceWithText (c.text));
        auto engine = makeManualEngine();

        const auto result = SpectrumFile::load (file, *engine, Quillmatch::Side::source);

        EXPECT_EQ (result.fileRate, c.rate);
        EXPECT_EQ (result.rateDiffers, c.rate != 48000);
        EXPECT_EQ (result.loaded, c.loads);
        EXPECT_EQ (result.refusal.isEmpty(), c.loads);
        EXPECT_EQ (engine->sourceResponse.blocksProcessed, c.loads ? 1 : 0);
        EXPECT_EQ (engine->sourceResponse.magnitudes[3], c.loads ? 0.5f : 0.0f);
        file.deleteFile();
    }
}

// Every value line is numbers alone: a line that holds anything else (a
// word, a decimal comma, a sign twice, nothing at all) refuses the file at
// that line, as a value that is not finite or below zero does. Exponents
// beyond any float's range saturate instead of wrapping round.
TEST (SpectrumFile, AValueLineThatIsNotANumberRefusesTheFile)
{
    using Kind = SpectrumFile::Flaw::Kind;

    struct Case
    {
        const char* line;
        Kind flaw;
        float value;
    };

    const Case cases[] = {
        { "1e-3", Kind::none, 0.001f },
        { "  +0.5  ", Kind::none, 0.5f },
        { "1e-3000000000", Kind::none, 0.0f },
        { "garbage", Kind::notANumber, 0.0f },
        { "", Kind::notANumber, 0.0f },
        { "  7junk", Kind::notANumber, 0.0f },
        { "0,5", Kind::notANumber, 0.0f },
        { "+-3", Kind::notANumber, 0.0f },
        { "--3", Kind::notANumber, 0.0f },
        { "1e3000000000", Kind::notFinite, std::numeric_limits<float>::infinity() },
        { "-0.25", Kind::negative, -0.25f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("\"") + c.line + "\"");
        juce::StringArray lines { "48000", "1", "1", "1", c.line };

        while (lines.size() < 8193)
            lines.add ("1");

        const auto contents = SpectrumFile::parse (lines.joinIntoString ("\r\n"));
        ASSERT_EQ (contents.values.size(), 8192u);
        const auto flaw = SpectrumFile::findFlaw (contents);
        EXPECT_EQ (flaw.kind, c.flaw);

        if (c.flaw == Kind::none)
        {
            EXPECT_EQ (contents.values[3], c.value);
            continue;
        }

        EXPECT_EQ (flaw.line, 5);

        const auto file = scratchFile ("refused.spectrum");
        ASSERT_TRUE (file.replaceWithText (lines.joinIntoString ("\r\n")));
        auto engine = makeManualEngine();
        const auto result = SpectrumFile::load (file, *engine, Quillmatch::Side::target);
        EXPECT_FALSE (result.loaded);
        EXPECT_TRUE (result.refusal.contains (c.flaw == Kind::notANumber ? "line 5, which is not a number" : "")) << result.refusal;
        EXPECT_EQ (engine->targetResponse.blocksProcessed, 0);
        file.deleteFile();
    }

    // A number as long as a book is quoted by its start.
    juce::StringArray lines { "48000", juce::String::repeatedString ("9", 100000) + "x" };

    while (lines.size() < 8193)
        lines.add ("1");

    EXPECT_LT (SpectrumFile::findFlaw (SpectrumFile::parse (lines.joinIntoString ("\n"))).text.length(), 40);
}

TEST (SpectrumFile, AMissingFileLoadsNothing)
{
    auto engine = makeManualEngine();
    const auto result = SpectrumFile::load (scratchFile ("does-not-exist.spectrum"), *engine, Quillmatch::Side::target);
    EXPECT_FALSE (result.loaded);
    EXPECT_EQ (result.fileRate, -1);
    EXPECT_TRUE (result.rateDiffers);
}

// A file that cannot stand for a side (values that are not numbers, what an
// empty side's average used to save as; a negative value; only zeros; a rate
// no recording has; too few values) is refused with its reason, and the side
// keeps what it had.
TEST (SpectrumFile, AFileThatCannotStandForASideIsRefusedAndTheSideKept)
{
    struct Case
    {
        const char* rate;
        const char* at300;
        const char* everywhere;
        int count;
        juce::String refusal;
    };

    const Case table[] = {
        { "48000", "nan", nullptr, 8192, SpectrumFile::notFiniteMessage },
        { "48000", "-nan", nullptr, 8192, SpectrumFile::notFiniteMessage },
        { "48000", "inf", nullptr, 8192, SpectrumFile::notFiniteMessage },
        { "48000", "-inf", nullptr, 8192, SpectrumFile::notFiniteMessage },
        { "48000", "1e3000000000", nullptr, 8192, SpectrumFile::notFiniteMessage },
        { "48000", "-0.25", nullptr, 8192, "This file holds -0.25 at line 301, and a spectrum holds magnitudes, none below zero, so the spectrum was left as it was." },
        { "48000", nullptr, "0", 8192, "This file holds only zeros, a spectrum of silence with nothing to match, so the spectrum was left as it was." },
        { "48000", nullptr, "x", 8192, "This file holds \"x\" at line 2, which is not a number, so the spectrum was left as it was." },
        { "5", nullptr, nullptr, 8192, "This file is at 5 Hz; only rates from 8000 to 768000 Hz can be analysed, so the spectrum was left as it was." },
        { "99999999999", nullptr, nullptr, 8192, "This file is at 2147483647 Hz or more; only rates from 8000 to 768000 Hz can be analysed, so the spectrum was left as it was." },
        { "10000000", nullptr, nullptr, 8192, "This file is at 10000000 Hz; only rates from 8000 to 768000 Hz can be analysed, so the spectrum was left as it was." },
        { "48000", nullptr, nullptr, 8191, "This file is not a spectrum file (a samplerate line, then 8192 values), so the spectrum was left as it was." },
    };

    for (const auto& c : table)
    {
        SCOPED_TRACE (c.refusal);
        juce::StringArray lines { c.rate };
        while (lines.size() <= c.count)
            lines.add (c.everywhere != nullptr ? c.everywhere : (lines.size() == 300 && c.at300 != nullptr ? c.at300 : "0.5"));

        const auto file = scratchFile ("cannot-stand.spectrum");
        ASSERT_TRUE (file.replaceWithText (lines.joinIntoString ("\r\n")));

        auto engine = makeManualEngine();
        fillResponse (engine->targetResponse, 3, [] (int)
                      { return 2.0f; });
        const auto before = engine->targetResponse;
        engine->needsRecompute.store (false);

        const auto result = SpectrumFile::load (file, *engine, Quillmatch::Side::target);
        EXPECT_FALSE (result.loaded);
        EXPECT_EQ (result.refusal, c.refusal);
        EXPECT_EQ (engine->targetResponse.magnitudes, before.magnitudes);
        EXPECT_EQ (engine->targetResponse.blocksProcessed, 3);
        EXPECT_FALSE (engine->needsRecompute.load());
    }
}

TEST (OutsideText, DecodesUtf8AndUtf16AndRefusesMalformedText)
{
    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes;
        juce::String expected;
    };

    const auto clef = juce::String::charToString (static_cast<juce::juce_wchar> (0x1d11e));
    const Case cases[] = {
        { "UTF-8", { '4', '8', '\r', '\n', '1' }, "48\r\n1" },
        { "UTF-8 after its mark", { 0xef, 0xbb, 0xbf, '4', '8' }, "48" },
        { "only a UTF-8 mark", { 0xef, 0xbb, 0xbf }, "" },
        { "malformed UTF-8", { '4', '8', 0xc3 }, "" },
        { "UTF-16 little-endian", { 0xff, 0xfe, '4', 0, '8', 0, 0xe9, 0 }, juce::String ("48") + juce::String::charToString (0xe9) },
        { "UTF-16 big-endian with a surrogate pair", { 0xfe, 0xff, 0, '4', 0xd8, 0x34, 0xdd, 0x1e }, "4" + clef },
        { "UTF-16 with a lone surrogate", { 0xff, 0xfe, 0x34, 0xd8, '4', 0 }, "" },
        { "UTF-16 with a trailing low surrogate", { 0xff, 0xfe, '4', 0, 0x1e, 0xdd }, "" },
        { "UTF-16 with an odd byte", { 0xff, 0xfe, '4', 0, '8' }, "" },
        { "only a UTF-16 mark", { 0xff, 0xfe }, "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textFromBytes (c.bytes.data(), c.bytes.size()), c.expected) << c.name;
}

// A spectrum file an editor re-saved as UTF-16 loads as the original does.
// What stands at a name may be no file at all: a device that never ends is
// read up to the limit and refused (not read until memory runs out), and a
// pipe, which tells no size, is read whole as a stream.
TEST (OutsideText, ADeviceIsReadUpToTheLimitAndAPipeAsAStream)
{
    EXPECT_TRUE (readTextFile (juce::File ("/dev/zero"), 1024 * 1024).isEmpty());
    EXPECT_TRUE (readTextFile (juce::File ("/dev/null")).isEmpty());

    const auto fifo = scratchFile ("text.fifo");
    fifo.deleteFile();
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    std::thread writer ([&fifo]
                        {
                            const auto handle = open (fifo.getFullPathName().toRawUTF8(), O_WRONLY);
                            constexpr char text[] = "48000\r\n0.5";
                            EXPECT_EQ (write (handle, text, sizeof (text) - 1), static_cast<ssize_t> (sizeof (text) - 1));
                            close (handle); });
    EXPECT_EQ (readTextFile (fifo), "48000\r\n0.5");
    writer.join();
    fifo.deleteFile();
}

TEST (SpectrumFile, AFileSavedAsUtf16LoadsLikeTheOriginal)
{
    std::vector<float> values (16384, 0.0f);
    for (int k = 0; k < 8192; ++k)
        values[static_cast<size_t> (k)] = 0.5f + 0.25f * std::sin (static_cast<float> (k) * 0.01f);

    const auto original = scratchFile ("original.spectrum");
    const auto resaved = scratchFile ("resaved-utf16.spectrum");
    ASSERT_TRUE (SpectrumFile::save (original, 48000, values));
    ASSERT_TRUE (resaved.replaceWithText (original.loadFileAsString(), true, true, nullptr));

    auto fromOriginal = makeManualEngine();
    auto fromResaved = makeManualEngine();
    const auto first = SpectrumFile::load (original, *fromOriginal, Quillmatch::Side::target);
    const auto second = SpectrumFile::load (resaved, *fromResaved, Quillmatch::Side::target);

    EXPECT_TRUE (first.loaded);
    EXPECT_TRUE (second.loaded);
    EXPECT_EQ (second.fileRate, 48000);
    EXPECT_EQ (fromResaved->targetResponse.magnitudes, fromOriginal->targetResponse.magnitudes);
    original.deleteFile();
    resaved.deleteFile();
}

// A side analysed on a finer grid (above 48 kHz) keeps it in its file: each
// line's leading number is the side on the 16384-bin grid, as every reader
// takes it, and the further numbers the finer grid, read back whole.
TEST (SpectrumFile, AFinerGridIsWrittenBehindThe16384BinOneAndReadBackWhole)
{
    for (const auto& [rate, size] : { std::pair { 96000, 32768 }, std::pair { 192000, 65536 } })
    {
        SCOPED_TRACE (rate);
        Quillmatch::FrequencyResponse side;
        side.clear (size);
        juce::Random random (rate);

        for (int k = 0; k <= size / 2; ++k)
            side.magnitudes[static_cast<size_t> (k)] = side.magnitudes[static_cast<size_t> ((size - k) % size)] = 0.01f + random.nextFloat();

        side.blocksProcessed = 1;
        side.sampleRate = rate;

        const auto values = SpectrumFile::valuesToSave (side, 1.0f);
        const auto contents = SpectrumFile::parse (SpectrumFile::format (rate, values));
        ASSERT_EQ (contents.values.size(), 8192u);
        ASSERT_EQ (contents.fineValues.size(), static_cast<size_t> (size / 2));
        EXPECT_EQ (SpectrumFile::findFlaw (contents).kind, SpectrumFile::Flaw::Kind::none);

        Quillmatch::FrequencyResponse scratch;
        const auto& coarse = Quillmatch::onGrid (side, rate, Quillmatch::fftSize, scratch);

        for (size_t k = 0; k < 8192; ++k)
            ASSERT_EQ (contents.values[k], coarse.magnitudes[k]) << "line " << k + 2;

        const auto file = scratchFile ("fine.spectrum");
        ASSERT_TRUE (SpectrumFile::save (file, rate, values));
        auto engine = makeManualEngine();
        ASSERT_TRUE (SpectrumFile::load (file, *engine, Quillmatch::Side::target).loaded);
        const auto& loaded = engine->targetResponse;
        ASSERT_EQ (loaded.size(), size);
        EXPECT_EQ (loaded.sampleRate, rate);

        // Every bin but the Nyquist bin, which a file does not hold.
        for (size_t k = 0; k < static_cast<size_t> (size); ++k)
        {
            if (k != static_cast<size_t> (size / 2))
            {
                ASSERT_EQ (loaded.magnitudes[k], side.magnitudes[k]) << "bin " << k;
            }
        }

        file.deleteFile();
    }
}

// The finer values are checked as the leading ones are; lines that do not
// all carry 2 or 4 of them are read on the 16384-bin grid alone.
TEST (SpectrumFile, FinerValuesAreCheckedAndUnevenLinesRefuseTheFile)
{
    const auto fileWith = [] (const juce::String& further, int oddLine, const juce::String& oddFurther)
    {
        juce::StringArray lines { "96000" };

        for (int k = 0; k < 8192; ++k)
            lines.add ("0.5" + (k + 2 == oddLine ? oddFurther : further));

        return SpectrumFile::parse (lines.joinIntoString ("\r\n"));
    };

    const auto negative = fileWith (" 0.25 0.75", 40, " 0.25 -0.5");
    const auto flaw = SpectrumFile::findFlaw (negative);
    EXPECT_EQ (flaw.kind, SpectrumFile::Flaw::Kind::negative);
    EXPECT_EQ (flaw.value, -0.5f);
    EXPECT_EQ (flaw.line, 40);

    // A line that carries another count of further values than the others,
    // or a count no finer grid has, refuses the file at that line.
    for (const auto& [uneven, line] : { std::pair { fileWith (" 0.25 0.75", 40, " 0.25"), 40 }, std::pair { fileWith (" 0.25 0.75 1 1", 9, " 0.25 0.75"), 9 },
                                        std::pair { fileWith (" 0.25 0.75 1", 2, " 0.25 0.75 1"), 2 }, std::pair { fileWith ("", 300, " 0.25 0.75"), 300 } })
    {
        EXPECT_TRUE (uneven.fineValues.empty());
        const auto unevenFlaw = SpectrumFile::findFlaw (uneven);
        EXPECT_EQ (unevenFlaw.kind, SpectrumFile::Flaw::Kind::unevenLine);
        EXPECT_EQ (unevenFlaw.line, line);
    }
}
