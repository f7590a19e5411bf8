/*
 * Checks the path of a parameter from the host's 0 to 1 value to its display text and to the
 * engine's settings, and from typed text back to a value. Most tests walk a table of rows: set a
 * parameter on a processor, then read the engine field derived from it through engineField and
 * compare. The later tests watch what a change sets off besides the field: the recompute flag, the
 * live history, the capture position and the handling of values that are not numbers. Each test
 * makes its own processor, but the rows within a test share one, so a row has to set up the state
 * it depends on.
 */
#include "ProcessorFixture.h"

#include "engine/ParameterTable.h"
#include "engine/ParameterTables.h"
#include "engine/ParameterText.h"
#include "engine/ParameterTextParsing.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Quillmatch;

// A row's position in the table is the parameter's index, so the rows must stay in declaration
// order and a new parameter needs its row at the same place.
TEST (Parameters, AreDeclaredInIndexOrderWithTheirIdsNamesDefaultsAndRange)
{
    struct Expected
    {
        const char* id;
        const char* name;
        float defaultValue;
    };

    const Expected table[] = {
        { "Smooth", "Smooth", 0.0f },
        { "Lows", "Lows", 0.0f },
        { "Highs", "Highs", 1.0f },
        { "Amount", "Amount", 1.0f },
        { "IrLength", "IR Length", 1.0f },
        { "Samplerate", "Samplerate", 0.35f },
        { "OutputLevel", "Output Level", 0.0f },
        { "StereoIn", "Stereo In", 1.0f },
        { "GainTarget", "Gain Target", 0.5f },
        { "GainSource", "Gain Source", 0.5f },
        { "Audition", "Audition", 0.0f },
        { "Live", "Live FFT", 0.0f },
        { "TargetInput", "Target Input", 0.0f },
        { "Follow", "Follow", 0.0f },
        { "MatchMode", "Match Mode", 0.0f },
        { "BandEdge", "Band Edge", 0.0f },
        { "Phase", "Phase", 0.0f },
        { "MaxBoost", "Max Boost", 1.0f },
        { "MaxCut", "Max Cut", 1.0f },
        { "LevelMatch", "Level Match", 0.0f },
        { "HearReference", "Hear Reference", 0.0f },
    };

    auto processor = makeQuietProcessor();
    const auto& parameters = processor->getParameters();
    // Both counts are asserted before the loop, as it indexes the processor's list and the table
    // with the same number; a missing row stops the test here instead of reading past the end.
    ASSERT_EQ (parameters.size(), numParameters);
    ASSERT_EQ (std::size (table), static_cast<size_t> (numParameters));

    for (int index = 0; index < numParameters; ++index)
    {
        SCOPED_TRACE (table[index].id);
        auto* p = dynamic_cast<juce::AudioParameterFloat*> (parameters[index]);
        // The default is asked for through the base class, where getDefaultValue is public;
        // AudioParameterFloat overrides it privately.
        const auto& base = *parameters[index];
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterIndex(), index);
        EXPECT_EQ (p->getParameterID(), table[index].id);
        EXPECT_EQ (p->getName (100), table[index].name);
        EXPECT_FLOAT_EQ (base.getDefaultValue(), table[index].defaultValue);
        // The range is 0 to 1 with no skew, so the plain value equals the normalised one and the
        // same table column serves for the default and for the value of a new processor.
        EXPECT_FLOAT_EQ (p->get(), table[index].defaultValue);
        EXPECT_EQ (p->range.start, 0.0f);
        EXPECT_EQ (p->range.end, 1.0f);
        // One step is 0.0001. The tables below use it for their edges: 0.4999 is the last step
        // before 0.5.
        EXPECT_FLOAT_EQ (p->range.interval, 0.0001f);
        EXPECT_EQ (p->range.skew, 1.0f);
        EXPECT_TRUE (base.isAutomatable());
        EXPECT_FALSE (base.isMetaParameter());
        EXPECT_EQ (base.getLabel(), "");
    }
}

// One text to check. The index may also be numParameters, which belongs to no parameter, and
// maximumLength may be 0 or negative, for which the text is empty.
struct TextCase
{
    int index;
    float value;
    int maximumLength;
    const char* text;
};

// The case as the test's name shows it.
void PrintTo (const TextCase& c, std::ostream* out)
{
    *out << (c.index < numParameters ? Quillmatch::ParameterIds[c.index] : "unknown parameter") << " at " << c.value << " in "
         << c.maximumLength << " characters shows '" << c.text << "'";
}

// Holds no state: TEST_P needs a class derived from TestWithParam, and through it each row runs as
// a test of its own.
class ParameterTextTest : public testing::TestWithParam<TextCase>
{
};

TEST_P (ParameterTextTest, ShowsTheTabledText)
{
    const auto c = GetParam();
    EXPECT_EQ (Quillmatch::parameterText (c.index, c.value, c.maximumLength), juce::String (c.text));

    // The same text must come out of the parameter object a host asks. The row with index
    // numParameters stops at the direct call, since the processor has no parameter there.
    if (c.index < numParameters)
    {
        auto processor = makeQuietProcessor();
        EXPECT_EQ (parameter (*processor, c.index).getText (c.value, c.maximumLength), juce::String (c.text));
    }
}

// Neighbouring steps pin where a text switches: IrLength shows 1024 at 0.2499 and 2048 at 0.25.
// Lows at 0 and Highs at 1 read Disabled, and one step away they show a frequency. Gains run from
// -60 to 60 dB, so 0.3958 gives (0.3958 - 0.5) * 120 = -12.504, shown as -12.5dB. An unknown index
// falls back to the number with two decimals, and a text too long for maximumLength is cut, not
// rounded: -60.0dB in 4 characters is "-60.".
INSTANTIATE_TEST_SUITE_P (
    Texts,
    ParameterTextTest,
    testing::Values (TextCase { Smooth, 0.35f, 100, "35%" },
                     TextCase { Smooth, 0.0f, 100, "0%" },
                     TextCase { Amount, 1.0f, 100, "100%" },
                     TextCase { Amount, 0.4949f, 100, "49%" },
                     TextCase { Lows, 0.0f, 100, "Disabled" },
                     TextCase { Lows, 0.0001f, 100, "20Hz" },
                     TextCase { Lows, 0.5f, 100, "109Hz" },
                     TextCase { Lows, 1.0f, 100, "1000Hz" },
                     TextCase { Highs, 1.0f, 100, "Disabled" },
                     TextCase { Highs, 0.9999f, 100, "24.0kHz" },
                     TextCase { Highs, 0.0f, 100, "2.0kHz" },
                     TextCase { Highs, 0.5f, 100, "9.3kHz" },
                     TextCase { IrLength, 0.0f, 100, "1024" },
                     TextCase { IrLength, 0.2499f, 100, "1024" },
                     TextCase { IrLength, 0.25f, 100, "2048" },
                     TextCase { IrLength, 0.5f, 100, "4096" },
                     TextCase { IrLength, 0.75f, 100, "8192" },
                     TextCase { IrLength, 1.0f, 100, "8192" },
                     TextCase { Samplerate, 0.0f, 100, "44100" },
                     TextCase { Samplerate, 0.35f, 100, "48000" },
                     TextCase { Samplerate, 0.73f, 100, "88200" },
                     TextCase { Samplerate, 1.0f, 100, "96000" },
                     TextCase { OutputLevel, 0.4999f, 100, "Unity" },
                     TextCase { OutputLevel, 0.5f, 100, "Normalized" },
                     TextCase { StereoIn, 0.4999f, 100, "Mono" },
                     TextCase { StereoIn, 0.5f, 100, "Stereo" },
                     TextCase { GainTarget, 0.5f, 100, "0.0dB" },
                     TextCase { GainTarget, 0.0f, 100, "-60.0dB" },
                     TextCase { GainSource, 1.0f, 100, "60.0dB" },
                     TextCase { GainSource, 0.3958f, 100, "-12.5dB" },
                     TextCase { Audition, 0.4999f, 100, "Disabled" },
                     TextCase { Audition, 0.5f, 100, "Active" },
                     TextCase { Live, 0.5f, 100, "Active" },
                     TextCase { Live, 0.0f, 100, "Disabled" },
                     TextCase { TargetInput, 0.4999f, 100, "Main" },
                     TextCase { TargetInput, 0.5f, 100, "Sidechain" },
                     TextCase { Follow, 0.0f, 100, "Disabled" },
                     TextCase { Follow, 0.0001f, 100, "2.0s" },
                     TextCase { Follow, 0.5f, 100, "11.0s" },
                     TextCase { Follow, 1.0f, 100, "60.0s" },
                     TextCase { Matching, 0.0f, 100, "Stereo" },
                     TextCase { Matching, 0.3333f, 100, "Stereo" },
                     TextCase { Matching, 0.5f, 100, "Mid/Side" },
                     TextCase { Matching, 1.0f, 100, "Left/Right" },
                     TextCase { BandEdge, 0.4999f, 100, "Hold" },
                     TextCase { BandEdge, 0.5f, 100, "Match" },
                     TextCase { numParameters, 0.5f, 100, "0.50" },
                     TextCase { Lows, 0.0f, 3, "Dis" },
                     TextCase { GainTarget, 0.0f, 4, "-60." },
                     TextCase { Highs, 0.5f, 0, "" },
                     TextCase { Smooth, 0.35f, -1, "" }));

// One conversion to check. The expected value is a double so that frequencies, lengths, factors
// and switches fit one column; a tolerance of 0 asks for exact equality.
struct ConversionCase
{
    int index;
    float value;
    double expected;
    double tolerance;
};

// The engine setting that a parameter drives, widened to double. Floats, ints and bools all
// convert without loss, so two results are equal exactly when the settings are.
double engineField (SpectrumController& engine, int index)
{
    switch (index)
    {
        case Smooth:
            return engine.smoothing.load();
        case Lows:
            return engine.lowCutHz.load();
        case Highs:
            return engine.highCutHz.load();
        case Amount:
            return engine.amount.load();
        case IrLength:
            return engine.irLength.load();
        case Samplerate:
            return engine.irSampleRate.load();
        case OutputLevel:
            return engine.normalizeOutput.load();
        case StereoIn:
            return engine.stereoIn.load();
        case GainTarget:
            return engine.gainTarget.load();
        case GainSource:
            return engine.gainSource.load();
        case Audition:
            return engine.audition.load();
        case Live:
            return engine.live.load();
        // An index without a case reads as 0.0 whatever the engine holds, so a parameter has to be
        // given a case above before a comparison says anything about it.
        default:
            return 0.0;
    }
}

// What a user types into a host's parameter field is read as the matcher
// reads its options: the texts the knobs show, loose in case, blanks and unit.
TEST (ParameterTextEntry, AHostReadsTypedTextsAsTheMatcherDoes)
{
    auto processor = makeQuietProcessor();

    const struct
    {
        int index;
        const char* typed;
        const char* shown;
    } cases[] = {
        { Smooth, "35%", "35%" },
        { Lows, "109 hz", "109Hz" },
        { Highs, "9.3kHz", "9.3kHz" },
        { IrLength, "4096", "4096" },
        { Samplerate, "44100", "44100" },
        { OutputLevel, "normalized", "Normalized" },
        { GainTarget, "-3dB", "-3.0dB" },
        { Live, "Active", "Active" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (Quillmatch::ParameterIds[static_cast<size_t> (c.index)]) + " typed as " + c.typed);
        auto& typedInto = parameter (*processor, c.index);
        const auto value = typedInto.getValueForText (c.typed);

        // The -1 stands for a text the matcher cannot read. It lies outside 0 to 1, so it cannot
        // be mistaken for a value that was read.
        EXPECT_EQ (value, Quillmatch::parameterValueFromText (c.index, c.typed).value_or (-1.0f));
        // Showing the value again closes the circle: "-3dB" is read as 0.5 - 3 / 120 = 0.475,
        // which shows as "-3.0dB".
        EXPECT_EQ (typedInto.getText (value, 1024), c.shown);
    }
}

TEST (ParameterConversion, GivesTheTabledEngineSettings)
{
    // Lows and Highs are not linear: Lows at 0.5 is about 109 Hz, where halfway between 20 and
    // 1000 would be 510. Gains reach the engine as factors, so GainTarget at 0 is -60 dB, or
    // 10^(-60 / 20) = 0.001. Live turns on above 0.5, while Audition, StereoIn and OutputLevel are
    // already on at 0.5.
    const ConversionCase table[] = {
        { Smooth, 0.35f, 0.35, 1e-7 },
        { Lows, 0.0f, 20.0, 0.0 },
        { Lows, 0.0001f, 20.0045, 1e-3 },
        { Lows, 0.5f, 109.0909, 1e-3 },
        { Lows, 1.0f, 1000.0, 0.0 },
        { Highs, 0.0f, 2000.0, 0.0 },
        { Highs, 0.5f, 9333.333, 1e-2 },
        { Highs, 1.0f, 24000.0, 0.0 },
        { Amount, 0.5f, 0.5, 0.0 },
        { IrLength, 0.25f, 2048, 0.0 },
        { IrLength, 0.5f, 4096, 0.0 },
        { IrLength, 0.75f, 8192, 0.0 },
        { Samplerate, 0.35f, 48000, 0.0 },
        { Samplerate, 0.5f, 88200, 0.0 },
        { OutputLevel, 0.5f, 1, 0.0 },
        { OutputLevel, 0.4999f, 0, 0.0 },
        { StereoIn, 0.5f, 1, 0.0 },
        { GainTarget, 0.5f, 1.0, 0.0 },
        { GainTarget, 0.0f, 0.001, 1e-9 },
        { GainSource, 1.0f, 1000.0, 1e-3 },
        { Audition, 0.5f, 1, 0.0 },
        { Live, 0.5f, 0, 0.0 },
        { Live, 0.5001f, 1, 0.0 },
    };

    auto processor = makeQuietProcessor();

    for (const auto& c : table)
    {
        SCOPED_TRACE (juce::String (Quillmatch::ParameterIds[c.index]) + " at " + juce::String (c.value));
        setParameter (*processor, c.index, c.value);
        // The field is read straight after the change, so the handler must have stored it by the
        // time setParameter returns.
        EXPECT_NEAR (engineField (processor->spectrumController, c.index), c.expected, c.tolerance);
    }
}

// A setting can be derived in two ways, by the handler as a parameter changes and by
// ReapplyAllParams for all of them. Both must give the same number, without a tolerance, or
// reapplying would alter a correction that nobody touched.
TEST (ParameterConversion, HandlerAndEngineReapplicationAgreeBitForBit)
{
    auto processor = makeQuietProcessor();
    auto& engine = processor->spectrumController;
    // The fixed seed makes each run draw the same values, so a failure repeats.
    juce::Random random (7);

    for (int round = 0; round < 200; ++round)
    {
        // nextInt (10001) draws 0 to 10000, so both ends of the range can occur and each value is
        // a whole number of 0.0001 steps: 3500 gives 0.35.
        for (int index = 0; index < numParameters; ++index)
            setParameter (*processor, index, static_cast<float> (random.nextInt (10001)) * 0.0001f);

        double handled[numParameters];

        // The fields are noted only after all parameters are set, so that a handler disturbing
        // another parameter's field would show as well.
        for (int index = 0; index < numParameters; ++index)
            handled[index] = engineField (engine, index);

        engine.ReapplyAllParams();

        for (int index = 0; index < numParameters; ++index)
            ASSERT_EQ (handled[index], engineField (engine, index)) << Quillmatch::ParameterIds[index];
    }
}

struct RecomputeCase
{
    int index;
    float from;
    float to;
    bool recomputes;
};

TEST (ParameterChanges, AskForARecomputeOnlyWhenTheCorrectionChanges)
{
    // What counts is the derived setting, not the raw value. IrLength from 0.8 to 0.9 stays at
    // 8192 samples and asks for nothing, while 0.8 to 0.3 goes from 8192 to 2048 and does.
    // StereoIn, Audition and Live do change their settings, but not the correction.
    const RecomputeCase table[] = {
        { Smooth, 0.2f, 0.2001f, true },
        { Lows, 0.3f, 0.6f, true },
        { Highs, 0.9f, 0.8f, true },
        { Amount, 1.0f, 0.5f, true },
        { GainTarget, 0.5f, 0.6f, true },
        { GainSource, 0.5f, 0.4f, true },
        { IrLength, 0.8f, 0.9f, false },
        { IrLength, 0.8f, 0.3f, true },
        { Samplerate, 0.35f, 0.45f, false },
        { Samplerate, 0.35f, 0.6f, true },
        { OutputLevel, 0.1f, 0.3f, false },
        { OutputLevel, 0.1f, 0.9f, true },
        { StereoIn, 1.0f, 0.0f, false },
        { Audition, 0.0f, 1.0f, false },
        { Live, 0.0f, 1.0f, false },
    };

    auto processor = makeQuietProcessor();
    auto& engine = processor->spectrumController;

    for (const auto& c : table)
    {
        SCOPED_TRACE (Quillmatch::ParameterIds[c.index]);
        setParameter (*processor, c.index, c.from);
        // Moving to the starting value may itself raise the flag, so it is cleared between the two
        // changes and then reflects the second one alone.
        engine.needsRecompute.store (false);
        setParameter (*processor, c.index, c.to);
        EXPECT_EQ (engine.needsRecompute.load(), c.recomputes);
        // The raw value is kept even when no recompute is asked for.
        EXPECT_FLOAT_EQ (engine.paramValues[static_cast<size_t> (c.index)].load(), c.to);
    }
}

TEST (ParameterChanges, LiveFftDropsTheHistoryAndRestartsTheCaptureRing)
{
    auto processor = makeQuietProcessor();
    auto& engine = processor->spectrumController;

    setParameter (*processor, Live, 1.0f);
    std::vector<float> window (SpectrumController::fftSize, 0.25f);
    engine.analyseWindow (window.data(), -20.0f);
    engine.analyseWindow (window.data(), -20.0f);
    ASSERT_EQ (engine.copyLiveFrames().size(), 2u);

    // Any position other than 0 would do: it makes the restart visible when Live is switched off.
    engine.captureWritePos.store (5000);
    const auto counter = engine.updateCounter.load();
    setParameter (*processor, Live, 0.0f);

    EXPECT_FALSE (engine.live.load());
    EXPECT_TRUE (engine.copyLiveFrames().empty());
    EXPECT_EQ (engine.captureWritePos.load(), 0);
    EXPECT_EQ (engine.updateCounter.load(), counter + 1);
}

TEST (ParameterChanges, ReapplyAllParamsReDerivesEveryFieldFromTheTree)
{
    auto processor = makeQuietProcessor();
    auto& engine = processor->spectrumController;

    // These values are written past the parameters and are none a parameter could give, so only a
    // fresh derivation can replace them. The parameters are still at their defaults: Lows 0 gives
    // 20 Hz, IrLength 1 gives 8192 and GainSource 0.5 gives 0 dB, a factor of 1.
    engine.lowCutHz.store (-1.0f);
    engine.irLength.store (3);
    engine.gainSource.store (-1.0f);
    processor->reapplyAllParams();

    EXPECT_EQ (engine.lowCutHz.load(), 20.0f);
    EXPECT_EQ (engine.irLength.load(), 8192);
    EXPECT_EQ (engine.gainSource.load(), 1.0f);
    EXPECT_TRUE (engine.needsRecompute.load());
}

// A value that is not a number, from a host, from automation or in a
// project, is taken as the parameter's default: the engine never sees it and
// a save never keeps it. Infinities and values out of range are clamped.
TEST (ParameterChanges, AValueThatIsNotANumberIsTakenAsTheDefault)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    auto processor = makeQuietProcessor();
    auto& engine = processor->spectrumController;
    const auto defaults = parameterDefaults();

    for (const auto index : { Smooth, Amount, GainTarget, Highs })
    {
        SCOPED_TRACE (Quillmatch::ParameterIds[index]);
        // None of the four defaults is 0.3, so a value that was merely left alone cannot pass for
        // the default.
        setParameter (*processor, index, 0.3f);
        setParameter (*processor, index, nan);
        EXPECT_EQ (parameter (*processor, index).getValue(), defaults[static_cast<size_t> (index)]);
        EXPECT_EQ (engine.paramValues[static_cast<size_t> (index)].load(), defaults[static_cast<size_t> (index)]);
    }

    EXPECT_EQ (engine.smoothing.load(), 0.0f);
    EXPECT_EQ (engine.amount.load(), 1.0f);
    setParameter (*processor, Amount, std::numeric_limits<float>::infinity());
    EXPECT_EQ (parameter (*processor, Amount).getValue(), 1.0f);

    // A project holding "nan" restores the default, and saves it.
    setParameter (*processor, Smooth, 0.4f);
    auto xml = juce::AudioProcessor::getXmlFromBinary (saveState (*processor).getData(), static_cast<int> (saveState (*processor).getSize()));
    ASSERT_NE (xml, nullptr);
    // The saved state is unpacked to XML, changed in this one attribute and packed again, so the
    // restore meets an otherwise ordinary project. This relies on the save having a child whose id
    // is Smooth.
    xml->getChildByAttribute ("id", "Smooth")->setAttribute ("value", "nan");
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (*xml, blob);

    // A new processor is used, so the 0.4 set above can reach it only through the saved state.
    auto restored = makeQuietProcessor();
    restore (*restored, blob);
    EXPECT_EQ (parameter (*restored, Smooth).getValue(), 0.0f);
    EXPECT_EQ (restored->spectrumController.smoothing.load(), 0.0f);
    EXPECT_FALSE (juce::String::createStringFromData (saveState (*restored).getData(), static_cast<int> (saveState (*restored).getSize())).containsIgnoreCase ("nan\""));
}
