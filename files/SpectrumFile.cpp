/*
 * Turns the summed spectrum of one side into the text of a spectrum file, and such a text back
 * into values for the engine. For a save, sideToSave yields averaged values that format lays out
 * in lines and save puts on disk. A load runs parse, findFlaw and refusalOf in that order, and
 * hands the values to the engine only when no refusal comes back. parse refuses nothing itself: it
 * records the first malformed line and goes on, so that findFlaw can weigh the line count before
 * that line.
 */
#include "files/SpectrumFile.h"

#include "engine/MatchingCore.h"
#include "engine/RecordingRates.h"
#include "engine/Regrid.h"
#include "files/AtomicFile.h"
#include "files/DecimalText.h"
#include "files/TextFileReading.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <variant>

namespace SpectrumFile
{

std::vector<float> valuesToSave (const Quillmatch::FrequencyResponse& response, float gain)
{
    std::vector<float> values (response.magnitudes.size());
    // The magnitudes are sums over blocks, so one factor both averages and applies the gain: with
    // gain 2 and 4 blocks, a sum of 6 becomes 6 * 0.5 = 3. At least one block is needed for a
    // finite factor.
    const auto scale = gain / static_cast<float> (response.blocksProcessed);

    for (size_t k = 0; k < values.size(); ++k)
        values[k] = response.magnitudes[k] * scale;

    return values;
}

SideToSave sideToSave (const Quillmatch::FrequencyResponse& response, float gain, int hostRate)
{
    return { valuesToSave (response, gain), response.rateAt (hostRate) };
}

namespace
{
// A value in fixed notation with at least 8 decimals, and as many more as it
// needs to be read back as the very same float: 8 decimals held only five
// digits of a value under 0.001 and nothing of one under 5e-9 (the quiet top
// of a recording, or what lies past a lower rate's Nyquist frequency), so a
// match from saved spectra drifted from the direct one. Every reader of the
// format reads the longer numbers.
juce::String decimal (float value)
{
    char text[96];
    const auto written = std::to_chars (std::begin (text), std::end (text), value, std::chars_format::fixed);
    juce::String digits (text, static_cast<size_t> (written.ptr - text));

    if (! std::isfinite (value))
        return digits;

    const auto point = digits.indexOfChar ('.');
    // Counted before the point is added, so a whole number has none: 3 becomes "3." and eight
    // zeros, while 0.5 has one decimal and gets seven more. Beyond 8 decimals the padding stays at
    // 0 and every digit is kept.
    const auto decimals = point < 0 ? 0 : digits.length() - point - 1;

    if (point < 0)
        digits << ".";

    return digits + juce::String::repeatedString ("0", std::max (0, 8 - decimals));
}

// The values on the 16384-bin grid at the same rate: each bin the average of
// the finer bins it spans.
std::vector<float> onBaseGrid (int sampleRate, const std::vector<float>& values)
{
    Quillmatch::FrequencyResponse fine;
    fine.magnitudes = values;
    fine.sampleRate = std::max (sampleRate, 1);
    Quillmatch::FrequencyResponse scratch;
    return Quillmatch::onGrid (fine, fine.sampleRate, Quillmatch::fftSize, scratch).magnitudes;
}

// The numbers of one value line, or the flaw of a line that is not numbers
// alone.
std::variant<std::vector<float>, Flaw> numbersOf (const juce::String& line, int lineNumber)
{
    auto tokens = juce::StringArray::fromTokens (line.trim(), " \t", "");
    tokens.removeEmptyStrings();
    std::vector<float> numbers;

    // A blank line between values is a flaw rather than skipped, since skipping it would move
    // every later value down a bin.
    if (tokens.isEmpty())
        return Flaw { Flaw::Kind::notANumber, 0.0f, lineNumber, quotedStart (line.trim(), "\""), 0 };

    for (const auto& token : tokens)
    {
        const auto number = parseWholeNumber (token);

        if (! number.has_value())
            return Flaw { Flaw::Kind::notANumber, 0.0f, lineNumber, quotedStart (token, "\""), 0 };

        numbers.push_back (static_cast<float> (*number));
    }

    return numbers;
}
} // namespace

juce::String format (int sampleRate, const std::vector<float>& values)
{
    juce::StringArray lines;
    lines.add (juce::String (sampleRate));
    // Finer bins per stored line: 16384 values give 1 and so the plain form, 32768 give 2, 65536
    // give 4. There must be at least storedBins values, as the loops index them unchecked.
    const auto perLine = static_cast<int> (values.size()) / Quillmatch::fftSize;

    if (perLine <= 1)
    {
        for (int k = 0; k < storedBins; ++k)
            lines.add (decimal (values[static_cast<size_t> (k)]));

        return lines.joinIntoString ("\r\n");
    }

    const auto base = onBaseGrid (sampleRate, values);

    for (int k = 0; k < storedBins; ++k)
    {
        auto line = decimal (base[static_cast<size_t> (k)]);

        // With perLine 2, the line for k = 3 carries fine bins 6 and 7. The last index reached is
        // 8192 * perLine - 1, the end of the fine grid's lower half.
        for (int j = 0; j < perLine; ++j)
            line << " " << decimal (values[static_cast<size_t> (k * perLine + j)]);

        lines.add (line);
    }

    return lines.joinIntoString ("\r\n");
}

Contents parse (const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines (text);

    // Blank lines at the end (an editor's final line break) hold nothing.
    while (lines.size() > 1 && lines[lines.size() - 1].trim().isEmpty())
        lines.remove (lines.size() - 1);

    Contents contents;

    if (lines.isEmpty())
        return contents;

    contents.sampleRate = parseLeadingInt (lines[0]);
    contents.values.reserve (static_cast<size_t> (lines.size() - 1));
    int further = -1;

    for (int i = 1; i < lines.size(); ++i)
    {
        auto read = numbersOf (lines[i], i + 1);

        if (const auto* flaw = std::get_if<Flaw> (&read))
        {
            if (contents.malformed.kind == Flaw::Kind::none)
                contents.malformed = *flaw;

            // The placeholder keeps one value per line, so the size remains the line count that
            // findFlaw checks and later values keep their bins.
            contents.values.push_back (0.0f);
            continue;
        }

        const auto& numbers = std::get<std::vector<float>> (read);
        const auto count = static_cast<int> (numbers.size()) - 1;

        if (further < 0)
            further = count;

        if (count != further && contents.malformed.kind == Flaw::Kind::none)
            contents.malformed = { Flaw::Kind::unevenLine, 0.0f, i + 1, {}, count };

        contents.values.push_back (numbers.front());
        contents.fineValues.insert (contents.fineValues.end(), numbers.begin() + 1, numbers.end());
    }

    const auto fineGrid = further == 2 || further == 4;

    if (! fineGrid && further > 0 && contents.malformed.kind == Flaw::Kind::none)
        contents.malformed = { Flaw::Kind::unevenLine, 0.0f, 2, {}, further };

    // A finer grid is there whole or not at all.
    if (contents.malformed.kind != Flaw::Kind::none || ! fineGrid || contents.values.size() != static_cast<size_t> (storedBins))
        contents.fineValues.clear();

    return contents;
}

juce::Result save (const juce::File& file, int sampleRate, const std::vector<float>& values)
{
    return replaceFileAtomically (file, format (sampleRate, values));
}

Flaw findFlaw (const Contents& contents)
{
    using Kind = Flaw::Kind;

    // The count comes first, so that a text of another sort is called no spectrum file instead of
    // being faulted for one of its words.
    if (contents.values.size() != static_cast<size_t> (storedBins))
        return { Kind::wrongCount, 0.0f, 0, {}, 0 };

    if (contents.malformed.kind != Kind::none)
        return contents.malformed;

    if (contents.sampleRate > 0 && ! Quillmatch::isRecordingRate (contents.sampleRate))
        return { Kind::rate, static_cast<float> (contents.sampleRate), 0, {}, 0 };

    // Zero without a finer grid, but then there is no fine value to visit and the division by
    // perLine below is not reached.
    const auto perLine = contents.fineValues.size() / static_cast<size_t> (storedBins);

    for (const auto* values : { &contents.values, &contents.fineValues })
    {
        for (size_t k = 0; k < values->size(); ++k)
        {
            const auto value = (*values)[k];
            const auto line = static_cast<int> (values == &contents.values ? k : k / perLine) + 2;

            // Tested before the sign, so that minus infinity is reported as not finite; NaN would
            // slip past the test below, as it compares false.
            if (! std::isfinite (value))
                return { Kind::notFinite, value, line, {}, 0 };

            if (value < 0.0f)
                return { Kind::negative, value, line, {}, 0 };
        }
    }

    if (std::all_of (contents.values.begin(), contents.values.end(), [] (float v)
                     { return v == 0.0f; }))
        return { Kind::onlyZeros, 0.0f, 0, {}, 0 };

    return {};
}

namespace
{
// load takes an empty string as leave to write into the engine, so a new kind of flaw needs its
// own text here: without a case it would reach the last return and be loaded.
juce::String refusalOf (const Flaw& flaw, int rate)
{
    const juce::String leftAsItWas (", so the spectrum was left as it was.");

    switch (flaw.kind)
    {
        case Flaw::Kind::none:
            return {};
        case Flaw::Kind::wrongCount:
            return "This file is not a spectrum file (a samplerate line, then " + juce::String (storedBins) + " values)" + leftAsItWas;
        case Flaw::Kind::rate:
            return "This file" + Quillmatch::recordingRateRefusal (rate) + leftAsItWas;
        case Flaw::Kind::notANumber:
            return "This file holds " + flaw.text + " at line " + juce::String (flaw.line) + ", which is not a number" + leftAsItWas;
        case Flaw::Kind::unevenLine:
            return "This file's line " + juce::String (flaw.line) + " holds " + juce::String (flaw.count + 1) + " values, where a spectrum's lines hold 1, 3 or 5 alike" + leftAsItWas;
        case Flaw::Kind::notFinite:
            return notFiniteMessage;
        case Flaw::Kind::negative:
            return "This file holds " + juce::String (flaw.value) + " at line " + juce::String (flaw.line) + ", and a spectrum holds magnitudes, none below zero" + leftAsItWas;
        case Flaw::Kind::onlyZeros:
            return "This file holds only zeros, a spectrum of silence with nothing to match" + leftAsItWas;
    }

    return {};
}
} // namespace

LoadResult load (const juce::File& file, Quillmatch::MatchingCore& engine, Quillmatch::Side side)
{
    const auto contents = parse (readTextFile (file));

    LoadResult result;
    result.fileRate = contents.sampleRate;
    result.rateDiffers = contents.sampleRate != engine.hostSampleRate.load();
    result.refusal = refusalOf (findFlaw (contents), contents.sampleRate);

    // The finer grid goes in instead of the leading values, not beside them. loaded is the
    // engine's own answer, so an empty refusal alone does not prove a load.
    if (result.refusal.isEmpty())
        result.loaded = engine.loadHalfSpectrum (side, contents.fineValues.empty() ? contents.values : contents.fineValues, std::max (contents.sampleRate, 0));

    return result;
}

juce::String rateWarningMessage (int fileRate, int hostRate)
{
    const juce::String differs ("The samplerate of this spectrum does not match your currently selected samplerate");

    if (fileRate <= 0)
        return differs;

    return differs + ". It was converted from " + juce::String (fileRate) + " Hz to " + juce::String (hostRate)
           + " Hz, so the correction stays at the same frequencies.";
}

juce::String emptySideMessage (Quillmatch::Side side)
{
    return juce::String ("The ") + Quillmatch::sideName (side) + " is empty: capture or load one first";
}

} // namespace SpectrumFile
