#include "engine/ParameterRules.h"
#include "engine/ParameterTable.h"
#include "engine/ParameterTables.h"
#include "engine/ParameterText.h"
#include "engine/ParameterTextParsing.h"

#include <gtest/gtest.h>

using namespace Quillmatch;

namespace
{
constexpr int unlimitedLength = 1024;

juce::String shown (int index, float value)
{
    return Quillmatch::parameterText (index, value, unlimitedLength);
}
} // namespace

// Every text a knob can show reads back as a value that shows that text and
// lies on the parameter's own grid, so the plug-in would store it unchanged.
TEST (ParameterTextParsing, EveryShownTextReadsBackAsAValueShowingIt)
{
    const auto range = Quillmatch::parameterRange();

    for (int index = 0; index < numParameters; ++index)
    {
        juce::StringArray texts;

        for (int step = 0; step <= 10000; ++step)
            texts.addIfNotAlreadyThere (shown (index, Quillmatch::parameterGridValue (step)));

        for (const auto& text : texts)
        {
            const auto value = Quillmatch::parameterValueFromText (index, text);
            ASSERT_TRUE (value.has_value()) << index << " " << text;
            EXPECT_EQ (shown (index, *value), text) << index;
            EXPECT_EQ (range.snapToLegalValue (*value), *value) << index << " " << text;
        }
    }
}

struct TypedCase
{
    int index;
    const char* typed;
    int expectedStep;
};

// The case as the test's name shows it.
void PrintTo (const TypedCase& c, std::ostream* out)
{
    *out << Quillmatch::ParameterIds[c.index] << " typed as '" << c.typed << "' is step " << c.expectedStep;
}

class TypedText : public testing::TestWithParam<TypedCase>
{
};

// The value chosen among those showing a text: the default when it shows it,
// else the roundest, with case, blanks and units taken loosely.
TEST_P (TypedText, SelectsTheExpectedStoredValue)
{
    const auto c = GetParam();
    const auto value = Quillmatch::parameterValueFromText (c.index, c.typed);
    ASSERT_TRUE (value.has_value());
    EXPECT_EQ (*value, Quillmatch::parameterGridValue (c.expectedStep));
}

INSTANTIATE_TEST_SUITE_P (
    Knobs,
    TypedText,
    testing::Values (TypedCase { Smooth, "35%", 3500 }, TypedCase { Smooth, "35", 3500 }, TypedCase { Smooth, "0%", 0 },
                     TypedCase { Lows, "109Hz", 5000 }, TypedCase { Lows, "Disabled", 0 }, TypedCase { Lows, "disabled", 0 },
                     TypedCase { Lows, "20Hz", 100 }, TypedCase { Lows, "1kHz", 10000 }, TypedCase { Highs, "9.3kHz", 5000 },
                     TypedCase { Highs, " 9300 hz ", 5000 }, TypedCase { Highs, "9.3", 5000 }, TypedCase { Highs, "DISABLED", 10000 },
                     TypedCase { Amount, "80%", 8000 }, TypedCase { IrLength, "4096", 6000 }, TypedCase { IrLength, "8192", 10000 },
                     TypedCase { Samplerate, "48000", 3500 }, TypedCase { Samplerate, "44100", 0 }, TypedCase { Samplerate, "96000", 10000 },
                     TypedCase { OutputLevel, "normalized", 10000 }, TypedCase { OutputLevel, "Unity", 0 }, TypedCase { StereoIn, "mono", 0 },
                     TypedCase { StereoIn, "Stereo", 10000 }, TypedCase { GainTarget, "-3dB", 4750 }, TypedCase { GainTarget, "-3.0 dB", 4750 },
                     TypedCase { GainTarget, "0dB", 5000 }, TypedCase { GainTarget, "1.5dB", 5125 }, TypedCase { GainSource, "+60dB", 10000 }, TypedCase { GainSource, "-60.04dB", 0 },
                     TypedCase { Audition, "Active", 10000 }, TypedCase { Live, "active", 10000 }));

TEST (ParameterTextParsing, ANumberFinerThanTheDisplayReadsAsTheNearestText)
{
    EXPECT_EQ (shown (Highs, *Quillmatch::parameterValueFromText (Highs, "9.33kHz")), "9.3kHz");
    EXPECT_EQ (shown (Lows, *Quillmatch::parameterValueFromText (Lows, "150.4Hz")), "150Hz");
    EXPECT_EQ (shown (GainSource, *Quillmatch::parameterValueFromText (GainSource, "-12.46dB")), "-12.5dB");
}

TEST (ParameterTextParsing, RejectsTextsNoValueShows)
{
    const std::pair<int, const char*> rejected[] = {
        { Lows, "5Hz" },
        { Lows, "1001Hz" },
        { Highs, "25kHz" },
        { Highs, "1.9kHz" },
        { GainTarget, "61dB" },
        { GainTarget, "-60.1dB" },
        { IrLength, "1.5" },
        { IrLength, "3000" },
        { Samplerate, "12" },
        { Smooth, "35%x" },
        { Smooth, "101%" },
        { Smooth, "" },
        { Amount, "most" },
        { OutputLevel, "loud" },
        { Lows, "109dB" },
        { Highs, "9.3%" },
        { numParameters, "1" },
    };

    for (const auto& [index, text] : rejected)
        EXPECT_FALSE (Quillmatch::parameterValueFromText (index, text).has_value()) << index << " " << text;
}
