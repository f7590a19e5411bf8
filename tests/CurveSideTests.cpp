#include "EngineFixture.h"
#include "engine/CurveSide.h"
#include "files/CurveFile.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Quillmatch;

namespace
{
constexpr int rate = 48000;

double binDb (const std::vector<float>& half, double hz)
{
    return 20.0 * std::log10 (half[static_cast<size_t> (std::lround (hz * fftSize / rate))]);
}

// A recorded source of some shape and level: a falling spectrum with ripple.
float sourceAt (int k)
{
    return 3.0f / std::sqrt (static_cast<float> (k + 1)) * (1.0f + 0.3f * std::sin (static_cast<float> (k) * 0.05f));
}

std::unique_ptr<SpectrumController> curveMatch (float sourceLevel, bool targetIsCurve, float gainTargetValue = 0.5f)
{
    auto engine = makeManualEngine();
    applyParameters (*engine, { { GainTarget, gainTargetValue } });
    engine->loadHalfSpectrum (Side::target, curveHalfSpectrum (slopeCurve (-3.0), rate), rate, targetIsCurve);
    fillResponse (engine->sourceResponse, 10, [sourceLevel] (int k)
                  { return sourceLevel * sourceAt (k); });
    engine->sourceResponse.sampleRate = rate;
    engine->ComputeDeltaResponse();
    return engine;
}
} // namespace

// Between two points a curve runs straight on a log-frequency axis, and
// beyond its ends it keeps their levels; a slope falls its dB every octave
// through 0 dB at 1 kHz.
TEST (CurveSide, TheHalfSpectrumRunsStraightOnALogAxisAndHoldsItsEnds)
{
    const auto half = curveHalfSpectrum ({ { 100.0, 0.0 }, { 1000.0, -6.0 }, { 4000.0, 6.0 } }, rate);
    ASSERT_EQ (half.size(), static_cast<size_t> (fftHalf));

    for (const auto& [hz, db] : { std::pair { 20.0, 0.0 }, std::pair { 100.0, 0.0 }, std::pair { 316.2, -3.0 }, std::pair { 1000.0, -6.0 }, std::pair { 2000.0, 0.0 },
                                  std::pair { 4000.0, 6.0 }, std::pair { 15000.0, 6.0 } })
        EXPECT_NEAR (binDb (half, hz), db, 0.03) << hz << " Hz";

    const auto slope = curveHalfSpectrum (slopeCurve (-4.5), rate);

    for (const auto& [hz, db] : { std::pair { 250.0, 9.0 }, std::pair { 1000.0, 0.0 }, std::pair { 8000.0, -13.5 } })
        EXPECT_NEAR (binDb (slope, hz), db, 0.03) << hz << " Hz";
}

// A curve has no level: the correction to it is the same for a quiet source
// and one 20 dB louder, takes the curve's shape over the source's, and moves
// with the gains alone; the same spectrum as a recording does depend on the
// source's level.
TEST (CurveSide, ACorrectionToACurveDoesNotDependOnTheSourcesLevel)
{
    const auto quiet = curveMatch (1.0f, true);
    const auto loud = curveMatch (10.0f, true);
    const auto bin1k = static_cast<size_t> (1000 * fftSize / rate), bin4k = static_cast<size_t> (4000 * fftSize / rate);

    for (size_t k = 1; k < static_cast<size_t> (fftHalf); k += 97)
        ASSERT_NEAR (loud->deltaResponse[k] / quiet->deltaResponse[k], 1.0f, 1e-4f) << "bin " << k;

    const auto shapeDb = 20.0 * std::log10 (quiet->deltaResponse[bin4k] / quiet->deltaResponse[bin1k]);
    EXPECT_NEAR (shapeDb, -6.0 - 20.0 * std::log10 (sourceAt (static_cast<int> (bin4k)) / sourceAt (static_cast<int> (bin1k))), 0.01);

    // The gain knob's +6 dB (0.5 is 0 dB) raises the whole correction by as much.
    const auto raised = curveMatch (1.0f, true, 0.6f);
    EXPECT_NEAR (20.0 * std::log10 (raised->deltaResponse[bin1k] / quiet->deltaResponse[bin1k]), 20.0 * std::log10 (raised->gainTarget.load() / quiet->gainTarget.load()), 0.01);

    const auto recordedQuiet = curveMatch (1.0f, false);
    const auto recordedLoud = curveMatch (10.0f, false);
    EXPECT_NEAR (recordedLoud->deltaResponse[bin1k] / recordedQuiet->deltaResponse[bin1k], 0.1f, 1e-4f);
}

// A window captured into a side holding a curve replaces the curve: the side
// is then a recording of one window, as if it had been empty.
TEST (CurveSide, AWindowCapturedIntoACurveReplacesIt)
{
    // The analysis works on its window in place: each engine gets its own.
    std::vector<float> window (fftSize, 0.5f), same (window);
    auto fresh = makeManualEngine();
    fresh->setCapture (Side::target, true);
    fresh->analyseWindow (window.data(), -10.0f);

    auto engine = makeManualEngine();
    ASSERT_TRUE (engine->loadHalfSpectrum (Side::target, curveHalfSpectrum (slopeCurve (3.0), rate), rate, true));
    engine->setCapture (Side::target, true);
    engine->analyseWindow (same.data(), -10.0f);

    EXPECT_FALSE (engine->targetResponse.isCurve);
    EXPECT_EQ (engine->targetResponse.blocksProcessed, 1);
    EXPECT_EQ (engine->targetResponse.magnitudes, fresh->targetResponse.magnitudes);
}

// A curve file reads REW's blank-separated text (a phase column after the
// level is left), a CSV, and the semicolon CSV of a locale with decimal
// commas, alike.
TEST (CurveFile, ReadsBlankCommaAndSemicolonSeparatedLinesAlike)
{
    for (const auto* text : { "* Freq(Hz) SPL(dB) Phase(degrees)\n20 -1.5 10\n1000.5 0.25 0\n", "frequency,raw\n20,-1.5\n1000.5,0.25\n",
                              "Frequenz;Pegel\n20,0;-1,5\n1000,5;0,25\n" })
    {
        SCOPED_TRACE (text);
        const auto parsed = CurveFile::parse (text);
        ASSERT_TRUE (std::holds_alternative<std::vector<CurvePoint>> (parsed)) << std::get<juce::String> (parsed);
        const auto& points = std::get<std::vector<CurvePoint>> (parsed);
        ASSERT_EQ (points.size(), 2u);
        EXPECT_EQ (points[0].hz, 20.0);
        EXPECT_EQ (points[0].db, -1.5);
        EXPECT_EQ (points[1].hz, 1000.5);
        EXPECT_EQ (points[1].db, 0.25);
    }
}
