/*
 * Checks how a processor's state becomes a blob and comes back from one. Tests go through
 * saveState and restore, or call parseStateBlob directly on hand-written XML. wrap and unwrap
 * convert between XML text and the blob layout, so a test can open a saved state, alter it and
 * feed it back. Processors come from makeQuietProcessor, whose worker is stopped, so a recompute
 * seen after a restore was done inside that call.
 */
#include "ProcessorFixture.h"

#include "plugin/StateBlob.h"

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace Quillmatch;

namespace
{
// Builds the layout a saved state has: a four-byte marker, a four-byte count of the UTF-8 bytes,
// the text and one zero byte, with both integers little-endian. A text of four bytes gives a block
// of 13 with a count of 4.
juce::MemoryBlock wrap (const juce::String& xml)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (xml.getNumBytesAsUTF8()));
    out << xml;
    out.writeByte (0);
    // MemoryOutputStream grows its block ahead of what is written and cuts it to size on flush.
    // That has to happen before the return, as the tests rely on the block's exact size.
    out.flush();
    return block;
}

// Reverses wrap by skipping the eight header bytes and the closing zero. The length comes from the
// block and not from the count in the header, so the block must hold at least nine bytes. Text
// that does not parse gives null.
std::unique_ptr<juce::XmlElement> unwrap (const juce::MemoryBlock& block)
{
    return juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, static_cast<int> (block.getSize()) - 9));
}

// Gives finite magnitudes from 0 up to but not including 100, so the side holds nothing a restore
// would refuse, and leaves isCurve alone.
void fillRandom (FrequencyResponse& response, juce::Random& random, int count)
{
    for (auto& value : response.magnitudes)
        value = random.nextFloat() * 100.0f;
    response.blocksProcessed = count;
}

juce::String base64Of (const std::vector<float>& values)
{
    return juce::Base64::toBase64 (values.data(), values.size() * sizeof (float));
}
} // namespace

TEST (PluginState, AFreshInstanceSavesEmptyResponsesInTheFrameworksBlob)
{
    auto processor = makeQuietProcessor();
    const auto block = saveState (*processor);
    const auto* bytes = static_cast<const unsigned char*> (block.getData());

    // Must hold before the subtractions below: getSize is unsigned, so a shorter block would wrap
    // round to a huge length.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
    EXPECT_EQ (bytes[block.getSize() - 2], '>');
    EXPECT_EQ (std::memcmp (bytes + 8, "<?xml", 5), 0);
    EXPECT_EQ (std::memchr (bytes + 8, '\n', block.getSize() - 9), nullptr);

    const auto xml = unwrap (block);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Quillmatch");
    ASSERT_EQ (xml->getNumChildElements(), numParameters + 2);

    juce::StringArray ids;
    for (int index = 0; index < numParameters; ++index)
        ids.add (xml->getChildElement (index)->getStringAttribute ("id"));
    for (auto* id : Quillmatch::ParameterIds)
        EXPECT_TRUE (ids.contains (id)) << id;

    for (auto [position, tag] : { std::pair { static_cast<int> (numParameters), "TargetFrequencyResponse" }, std::pair { numParameters + 1, "SourceFrequencyResponse" } })
    {
        const auto* element = xml->getChildElement (position);
        EXPECT_EQ (element->getTagName(), tag);
        EXPECT_EQ (element->getStringAttribute ("blocksProcessed"), "0");

        const auto text = element->getAllSubText();
        // 16384 floats are 65536 bytes. Base64 turns three bytes into four characters, so 21845
        // full groups and one left-over byte make 21846 groups, or 87384 characters, and the
        // left-over byte is padded with two equals signs.
        EXPECT_EQ (text.length(), 87384);
        EXPECT_TRUE (text.endsWith ("=="));

        juce::MemoryOutputStream decoded;
        ASSERT_TRUE (juce::Base64::convertFromBase64 (decoded, text));
        ASSERT_EQ (decoded.getDataSize(), 65536u);
        const auto* data = static_cast<const char*> (decoded.getData());
        EXPECT_TRUE (std::all_of (data, data + 65536, [] (char c)
                                  { return c == 0; }));
    }
}

TEST (PluginState, SaveThenRestoreIsBitExact)
{
    auto first = makeQuietProcessor();
    juce::Random random (42);
    fillRandom (first->spectrumController.targetResponse, random, 117);
    fillRandom (first->spectrumController.sourceResponse, random, 3);
    // memcmp tells negative zero from positive zero, while a float comparison does not, so this
    // bin shows whether the sign bit survives the trip.
    first->spectrumController.sourceResponse.magnitudes[5] = -0.0f;

    // Steps of 0.0001 from 0 to 1, both ends included. The comparison further down is exact, so a
    // value rounded on its way through the XML would fail.
    for (int index = 0; index < numParameters; ++index)
        setParameter (*first, index, static_cast<float> (random.nextInt (10001)) * 0.0001f);

    auto second = makeQuietProcessor();
    restore (*second, saveState (*first));

    const auto& a = first->spectrumController;
    const auto& b = second->spectrumController;
    EXPECT_EQ (std::memcmp (a.targetResponse.magnitudes.data(), b.targetResponse.magnitudes.data(), 65536), 0);
    EXPECT_EQ (std::memcmp (a.sourceResponse.magnitudes.data(), b.sourceResponse.magnitudes.data(), 65536), 0);
    EXPECT_EQ (b.targetResponse.blocksProcessed, 117);
    EXPECT_EQ (b.sourceResponse.blocksProcessed, 3);

    for (int index = 0; index < numParameters; ++index)
    {
        EXPECT_EQ (parameter (*second, index).getValue(), parameter (*first, index).getValue()) << Quillmatch::ParameterIds[index];
        EXPECT_EQ (b.paramValues[static_cast<size_t> (index)].load(), parameter (*first, index).getValue());
    }

    EXPECT_TRUE (b.deltaValid.load());
    EXPECT_EQ (b.captureWritePos.load(), 0);
}

// A curve standing as the target is saved as one, and a project saved before
// sides could be curves (or any side not marked) restores a spectrum: the
// mark moves the correction's level, nothing else.
TEST (PluginState, ACurveSideIsRestoredAsACurveAndAnUnmarkedSideAsASpectrum)
{
    auto first = makeQuietProcessor();
    std::vector<float> curve (8192);

    for (size_t k = 0; k < curve.size(); ++k)
        curve[k] = 1.0f / std::sqrt (static_cast<float> (k + 1));

    ASSERT_TRUE (first->spectrumController.loadHalfSpectrum (Side::target, curve, 48000, true));
    auto& source = first->spectrumController.sourceResponse;
    std::fill (source.magnitudes.begin(), source.magnitudes.end(), 4.0f);
    source.blocksProcessed = 2;
    const auto saved = saveState (*first);

    auto second = makeQuietProcessor();
    restore (*second, saved);
    EXPECT_TRUE (second->spectrumController.targetResponse.isCurve);
    EXPECT_FALSE (second->spectrumController.sourceResponse.isCurve);
    EXPECT_EQ (second->spectrumController.targetResponse.magnitudes, first->spectrumController.targetResponse.magnitudes);

    // Starts from the same saved state and takes out just the mark. wrap counts the bytes again,
    // as the edited text no longer has the saved length.
    auto xml = unwrap (saved);
    ASSERT_NE (xml, nullptr);
    auto* target = xml->getChildByName ("TargetFrequencyResponse");
    ASSERT_NE (target, nullptr);
    EXPECT_TRUE (target->getBoolAttribute ("curve"));
    target->removeAttribute ("curve");

    auto unmarked = makeQuietProcessor();
    restore (*unmarked, wrap (xml->toString()));
    EXPECT_FALSE (unmarked->spectrumController.targetResponse.isCurve);
    EXPECT_EQ (unmarked->spectrumController.targetResponse.magnitudes, first->spectrumController.targetResponse.magnitudes);
}

TEST (PluginState, RootTagDecidesWhetherParametersAreReplaced)
{
    struct Case
    {
        const char* root;
        const char* targetTag;
        bool replacesParameters;
    };

    // Root and side tags match without regard to case. Under a foreign root the parameters are
    // ignored, yet the side is still taken from its element, so the last row expects Smooth at 0,
    // the value of a fresh instance, beside a loaded target.
    const Case table[] = { { "QUILLMATCH", "TargetFrequencyResponse", true },
                           { "quillmatch", "targetfrequencyresponse", true },
                           { "SomeOtherPlugin", "TARGETFREQUENCYRESPONSE", false } };

    const std::vector<float> loaded (16384, 0.25f);

    for (const auto& c : table)
    {
        SCOPED_TRACE (c.root);
        auto processor = makeQuietProcessor();
        const auto xml = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><") + c.root + "><PARAM id=\"Smooth\" value=\"0.7\"/><"
                         + c.targetTag + " blocksProcessed=\"9\">" + base64Of (loaded) + "</" + c.targetTag + "></" + c.root + ">";

        restore (*processor, wrap (xml));

        EXPECT_NEAR (parameter (*processor, Smooth).getValue(), c.replacesParameters ? 0.7f : 0.0f, 1e-6f);
        EXPECT_EQ (processor->spectrumController.targetResponse.magnitudes[100], 0.25f);
        EXPECT_EQ (processor->spectrumController.targetResponse.blocksProcessed, 9);
        EXPECT_EQ (processor->spectrumController.sourceResponse.blocksProcessed, 0);
        EXPECT_EQ (processor->valueTreeState.state.getChildWithName ("TargetFrequencyResponse").isValid(), false);
    }
}

TEST (PluginState, CountsAndPartialBase64)
{
    // A count out of range (negative, or more windows than any capture
    // takes) or a rate no recording has leaves the side as it was.
    constexpr int untouched = -1;

    struct Case
    {
        const char* attribute;
        int count;
    };

    // A missing count reads as 1, text without digits as 0, and a number is read past leading
    // spaces up to the first other character. The largest count taken is 1073741824.
    // 99999999999999 does not fit 32 bits: cut down to them it would read as 276447231, which lies
    // within range, so it has to be refused on its full value.
    const Case table[] = { { "", 1 },
                           { " blocksProcessed=\"abc\"", 0 },
                           { " blocksProcessed=\"  42x\"", 42 },
                           { " blocksProcessed=\"1073741824\"", 1073741824 },
                           { " blocksProcessed=\"-3\"", untouched },
                           { " blocksProcessed=\"1073741825\"", untouched },
                           { " blocksProcessed=\"99999999999999\"", untouched },
                           { " blocksProcessed=\"3\" sampleRate=\"96000\"", 3 },
                           { " blocksProcessed=\"3\" sampleRate=\"1\"", untouched },
                           { " blocksProcessed=\"3\" sampleRate=\"-48000\"", untouched },
                           { " blocksProcessed=\"3\" sampleRate=\"99999999999\"", untouched } };

    for (const auto& c : table)
    {
        SCOPED_TRACE (c.attribute);
        auto processor = makeQuietProcessor();
        auto& response = processor->spectrumController.sourceResponse;
        std::fill (response.magnitudes.begin(), response.magnitudes.end(), 7.0f);
        response.blocksProcessed = 5;

        // 100 floats' worth of Base64, then garbage: only the leading part lands.
        const auto text = base64Of (std::vector<float> (100, 0.5f)).dropLastCharacters (4) + "!!!!AAAA";
        restore (*processor, wrap ("<?xml version=\"1.0\"?><Quillmatch><SourceFrequencyResponse" + juce::String (c.attribute) + ">" + text
                                   + "</SourceFrequencyResponse></Quillmatch>"));

        // A refused attribute drops the whole element: neither the count of 5 nor the magnitudes
        // of 7 set above may change.
        if (c.count == untouched)
        {
            EXPECT_EQ (response.blocksProcessed, 5);
            EXPECT_EQ (response.magnitudes[0], 7.0f);
            continue;
        }

        EXPECT_EQ (response.blocksProcessed, c.count);
        // 100 floats are 400 bytes, or 134 Base64 groups. Dropping the last group leaves 399
        // bytes, which fill bins 0 to 98 and three of the four bytes of bin 99. That bin is
        // therefore not checked, and from bin 100 on the earlier 7 remains.
        EXPECT_EQ (response.magnitudes[0], 0.5f);
        EXPECT_EQ (response.magnitudes[98], 0.5f);
        EXPECT_EQ (response.magnitudes[100], 7.0f);
        EXPECT_EQ (response.magnitudes[16383], 7.0f);
    }
}

TEST (PluginState, BrokenBlobsOnlyReapplyParametersAndRecompute)
{
    juce::Random random (3);
    std::vector<juce::MemoryBlock> blobs;
    blobs.emplace_back();
    blobs.push_back (wrap ("<?xml version=\"1.0\"?><Quillmatch><unclosed"));
    blobs.push_back (wrap (juce::String::repeatedString ("<a>", 100000)));

    juce::MemoryBlock garbage (5000);
    for (size_t i = 0; i < garbage.getSize(); ++i)
        garbage[i] = static_cast<char> (random.nextInt (256));
    blobs.push_back (garbage);

    auto hugeLength = wrap ("<?xml version=\"1.0\"?><Quillmatch/>");
    // Element 1 is bytes 4 to 7, the length field. All bits set is 4294967295 unsigned and -1
    // signed, wrong in either reading, while the zero below claims no text although some follows.
    static_cast<juce::uint32*> (hugeLength.getData())[1] = 0xffffffffu;
    blobs.push_back (hugeLength);

    auto zeroLength = wrap ("<?xml version=\"1.0\"?><Quillmatch/>");
    static_cast<juce::uint32*> (zeroLength.getData())[1] = 0;
    blobs.push_back (zeroLength);

    auto source = makeQuietProcessor();
    fillRandom (source->spectrumController.targetResponse, random, 5);
    const auto good = saveState (*source);
    blobs.emplace_back (good.getData(), good.getSize() / 2);

    // A lead byte without its continuation (found by fuzzing: the XML reader
    // walked past the end of such text).
    auto badUtf8 = good;
    const auto* begin = static_cast<const char*> (badUtf8.getData());
    const std::string closingTag = "</Quillmatch>";
    const auto* closing = std::search (begin, begin + badUtf8.getSize(), closingTag.begin(), closingTag.end());
    ASSERT_NE (closing, begin + badUtf8.getSize());
    // Offset 6 in the closing tag is its second l. 0xc8 opens a two-byte UTF-8 sequence, and the m
    // after it is no continuation byte. The block keeps its size, so the length field stays right
    // and only the text is broken.
    badUtf8[static_cast<size_t> (closing - begin) + 6] = static_cast<char> (0xc8);
    blobs.push_back (badUtf8);

    for (size_t i = 0; i < blobs.size(); ++i)
    {
        SCOPED_TRACE (i);
        auto processor = makeQuietProcessor();
        auto& engine = processor->spectrumController;
        setParameter (*processor, Smooth, 0.4f);
        // Stored after setParameter, so the parameter's own update cannot overwrite it. For 0.4 to
        // show up below, the restore must have copied the parameter to the engine again.
        engine.smoothing.store (-1.0f);
        engine.captureWritePos.store (999);
        fillRandom (engine.targetResponse, random, 2);
        engine.deltaValid.store (false);
        const auto updatesBefore = engine.updateCounter.load();

        processor->setStateInformation (blobs[i].getSize() > 0 ? blobs[i].getData() : nullptr, static_cast<int> (blobs[i].getSize()));

        // The halved and the badly encoded blob come from a state whose Smooth was 0, so 0.4 also
        // shows that their parameters were not taken.
        EXPECT_NEAR (engine.smoothing.load(), 0.4f, 1e-6f);
        EXPECT_EQ (engine.captureWritePos.load(), 0);
        EXPECT_TRUE (engine.deltaValid.load());
        EXPECT_GT (engine.updateCounter.load(), updatesBefore);
        EXPECT_FALSE (engine.needsRecompute.load());
    }
}

// A side whose bins hold values that are not numbers is taken as missing: the
// engine never holds a spectrum it cannot average.
TEST (PluginState, ASideHoldingValuesThatAreNotNumbersIsTakenAsMissing)
{
    // One bad bin out of 16384 is enough to lose the whole side, count included, while the source
    // in the same blob still loads.
    std::vector<float> spoiled (16384, 1.0f), fine (16384, 2.0f);
    spoiled[1234] = std::numeric_limits<float>::quiet_NaN();

    auto processor = makeQuietProcessor();
    restore (*processor, wrap ("<Quillmatch><TargetFrequencyResponse blocksProcessed=\"2\">" + base64Of (spoiled)
                               + "</TargetFrequencyResponse><SourceFrequencyResponse blocksProcessed=\"1\">" + base64Of (fine)
                               + "</SourceFrequencyResponse></Quillmatch>"));

    const auto& engine = processor->spectrumController;
    EXPECT_EQ (engine.targetResponse.blocksProcessed, 0);
    EXPECT_EQ (engine.targetResponse.magnitudes[1234], 0.0f);
    EXPECT_EQ (engine.sourceResponse.blocksProcessed, 1);
    EXPECT_EQ (engine.sourceResponse.magnitudes[1234], 2.0f);
}

// Crafted projects, each restored in a child process so a crash shows as a
// failed exit rather than ending the run: the host survives every one, and
// none is read as a state.
TEST (PluginStateDeathTest, CraftedBlobsAreRefusedWithoutACrash)
{
    // Processors start a worker thread, and forking a process that has threads can hang the child.
    // In this style each child starts the test binary afresh and runs this test up to its own
    // EXPECT_EXIT.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    const auto deep = juce::String::repeatedString ("<a>", 30000) + juce::String::repeatedString ("</a>", 30000);
    // Several entries are well-formed XML and are refused all the same: a bare DOCTYPE, 30000
    // nested elements, and a processing instruction followed by text. Others break the standard,
    // such as a raw less-than sign in an attribute value or a reference to 0x110000, one past the
    // last Unicode code point.
    const juce::String crafted[] = {
        // An entity naming another recursed without end in the XML reader.
        "<!DOCTYPE Quillmatch [<!ENTITY b \"&xb;\">]><Quillmatch>&b;</Quillmatch>",
        "<!DOCTYPE Quillmatch><Quillmatch/>",
        "<Quillmatch>&unknown;</Quillmatch>",
        // Deep nesting behind "/>" in text and in a quoted value, which a
        // count of "/>" took for closings.
        "<Quillmatch>" + juce::String::repeatedString ("/>", 30000) + deep + "</Quillmatch>",
        "<Quillmatch note=\"" + juce::String::repeatedString ("/>", 30000) + "\">" + deep + "</Quillmatch>",
        "<Quillmatch>" + juce::String::repeatedString ("<a/>", 30000) + juce::String::repeatedString ("<a>", 40) + "</Quillmatch>",
        "<Quillmatch a=\"<\"/>",
        "<Quillmatch>&#0;</Quillmatch>",
        "<Quillmatch>&#x110000;</Quillmatch>",
        "<Quillmatch>&#99999999999;</Quillmatch>",
        "<Quillmatch><!-- never closed </Quillmatch>",
        // A processing instruction inside an element, followed by text: the
        // XML reader stepped back onto the instruction without end (found by
        // fuzzing).
        "<Quillmatch><?pi?>text</Quillmatch>",
        "<Quillmatch><a/><?pi?> <!-- c --> <?pi?> text</Quillmatch>",
        "<Quillmatch>" + juce::String::repeatedString ("/>", 100) + "<?xml version=\"1.0\"?>" + juce::String::repeatedString ("/>", 100),
    };

    for (const auto& xml : crafted)
    {
        SCOPED_TRACE (xml.substring (0, 60));
        const auto blob = wrap (xml);
        EXPECT_EQ (parseStateBlob (blob.getData(), static_cast<int> (blob.getSize())), nullptr);
        // The explicit exit is what makes a success: a statement that merely runs to its end
        // counts as a failed death test.
        EXPECT_EXIT (
            {
                auto processor = makeQuietProcessor();
                restore (*processor, blob);
                std::exit (0);
            },
            ::testing::ExitedWithCode (0), "");
    }
}

// What the framework writes, and the XML forms around it, still read.
TEST (PluginState, WellFormedStatesStillRead)
{
    // Depth counts, not the number of elements: 31 elements inside the root make 32 levels and
    // pass, and so do 30000 closed siblings. Tags inside a comment or a CDATA section are no
    // nesting. Processing instructions pass here because a tag, a comment or CDATA comes next, not
    // text as in the crafted ones.
    const juce::String accepted[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<Quillmatch a=\"1\" b='2'>\n  <PARAM id=\"Smooth\" value=\"0.5\"/>\n</Quillmatch>\n",
        "<Quillmatch note=\"a /> b &amp; &lt;c&gt; &quot;d&quot; &apos;e&apos; &#10;&#x41;\"/>",
        "<Quillmatch><!-- a comment with <a> and /> in it --><?pi data?><![CDATA[<a><a><a>]]>text /> more</Quillmatch>",
        "<Quillmatch><?pi?> <!-- c --> <a/><?pi?></Quillmatch>",
        "<Quillmatch>" + juce::String::repeatedString ("<a>", 31) + juce::String::repeatedString ("</a>", 31) + "</Quillmatch>",
        "<Quillmatch>" + juce::String::repeatedString ("<a x=\"1\"/>", 30000) + "</Quillmatch>",
    };

    for (const auto& xml : accepted)
    {
        SCOPED_TRACE (xml.substring (0, 60));
        const auto blob = wrap (xml);
        EXPECT_NE (parseStateBlob (blob.getData(), static_cast<int> (blob.getSize())), nullptr);
    }
}
