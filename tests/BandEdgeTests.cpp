#include "EngineFixture.h"

#include "engine/BandEdges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Quillmatch;

namespace
{
// A side of size bins at rate whose average is levelDb (hz) in decibels.
FrequencyResponse sideOf (int rate, int size, const std::function<double (double)>& levelDb)
{
    FrequencyResponse side;
    side.clear (size);
    side.sampleRate = rate;
    fillResponse (side, 10, [&] (int k)
                  { return static_cast<float> (std::pow (10.0, levelDb (static_cast<double> (k) * rate / size) / 20.0)); });
    return side;
}

// Music's long-term slope: about -3 dB per octave, a little ripple.
double music (double hz)
{
    return -3.0 * std::log2 (std::max (hz, 10.0) / 1000.0) + 0.5 * std::sin (hz / 37.0);
}

struct EdgeCase
{
    const char* name;
    int rate;
    std::function<double (double)> levelDb;
    float endHz;
    SideBand::End end;
    float startHz;
};

void PrintTo (const EdgeCase& c, std::ostream* out)
{
    *out << c.name;
}

class SideBands : public testing::TestWithParam<EdgeCase>
{
};
} // namespace

// Each side is read at 48 kHz: where its content ends (within 1/24 octave),
// why, and where it starts; a side without a cliff has no edge.
TEST_P (SideBands, AreFoundWhereTheContentEnds)
{
    const auto c = GetParam();
    const auto band = findSideBand (sideOf (c.rate, analysisSizeAt (c.rate), c.levelDb), 48000);

    EXPECT_EQ (band.end, c.end);
    EXPECT_EQ (band.sampleRate, c.rate);
    const auto within = [] (float found, float expected)
    { return expected == 0.0f ? found == 0.0f : std::abs (std::log2 (found / expected)) < 1.0f / 24.0f; };
    EXPECT_TRUE (within (band.endHz, c.endHz)) << "ends at " << band.endHz << " Hz";
    EXPECT_TRUE (within (band.startHz, c.startHz)) << "starts at " << band.startHz << " Hz";
}

INSTANTIATE_TEST_SUITE_P (
    Spectra, SideBands,
    testing::Values (
        EdgeCase { "full band", 48000, music, 0.0f, SideBand::End::none, 0.0f },
        EdgeCase { "a steep natural fall, 24 dB per octave above 8 kHz", 48000, [] (double hz)
                   { return music (hz) - (hz > 8000.0 ? 24.0 * std::log2 (hz / 8000.0) : 0.0); },
                   0.0f, SideBand::End::none, 0.0f },
        EdgeCase { "a fall of only 20 dB at 16 kHz", 48000, [] (double hz)
                   { return music (hz) - (hz > 16000.0 ? 20.0 : 0.0); },
                   0.0f, SideBand::End::none, 0.0f },
        EdgeCase { "an encoder's low-pass at 16 kHz onto a floor", 48000, [] (double hz)
                   { return hz < 16000.0 ? music (hz) : hz < 16300.0 ? music (hz) - 200.0 * (hz - 16000.0) / 300.0
                                                                     : -150.0; },
                   16000.0f, SideBand::End::lowPass, 0.0f },
        EdgeCase { "the same low-pass under a slope that falls 12 dB per octave", 48000, [] (double hz)
                   { return hz < 16000.0 ? music (hz) - 9.0 * std::log2 (std::max (hz, 1000.0) / 1000.0) : -150.0; },
                   16000.0f, SideBand::End::lowPass, 0.0f },
        EdgeCase { "a 22.05 kHz side that holds content to its Nyquist frequency", 22050, music, 11025.0f, SideBand::End::nyquist, 0.0f },
        EdgeCase { "a 22.05 kHz side whose resampler fell from 10 kHz", 22050, [] (double hz)
                   { return hz < 10000.0 ? music (hz) : music (hz) - 120.0 * (hz - 10000.0) / 1000.0; },
                   10000.0f, SideBand::End::nyquist, 0.0f },
        EdgeCase { "a 44.1 kHz side that holds nothing above 16 kHz", 44100, [] (double hz)
                   { return hz < 16000.0 ? music (hz) : -140.0; },
                   16000.0f, SideBand::End::lowPass, 0.0f },
        EdgeCase { "a band-pass from 300 Hz to 3.4 kHz", 48000, [] (double hz)
                   { return hz > 300.0 && hz < 3400.0 ? music (hz) : -130.0; },
                   3400.0f, SideBand::End::lowPass, 300.0f },
        EdgeCase { "a high-pass at 60 Hz falling 24 dB per octave", 48000, [] (double hz)
                   { return music (hz) - (hz < 60.0 ? 24.0 * std::log2 (60.0 / std::max (hz, 1.0)) : 0.0); },
                   0.0f, SideBand::End::none, 0.0f }));

// A curve holds a shape everywhere, and an empty side holds nothing: neither
// has an edge.
TEST (SideBands, CurvesAndEmptySidesHaveNone)
{
    auto curve = sideOf (22050, 16384, [] (double hz)
                         { return hz < 3000.0 ? 0.0 : -140.0; });
    curve.isCurve = true;
    FrequencyResponse empty;

    for (const auto* side : { &curve, &empty })
    {
        const auto band = findSideBand (*side, 48000);
        EXPECT_EQ (band.endHz, 0.0f);
        EXPECT_EQ (band.startHz, 0.0f);
    }
}

namespace
{
double gainDb (const std::vector<float>& curve, double hz, int rate)
{
    const auto size = static_cast<double> (curve.size());
    return 20.0 * std::log10 (curve[static_cast<size_t> (std::lround (hz * size / rate))]);
}
} // namespace

// Against a full-band source, a target whose content ends at 16 kHz gives
// the curve of the whole band up to 1/12 octave under the edge, bit for bit,
// and past the edge the curve's mean just under it instead of the ratio of
// empty bins; Band Edge at Match follows the ratio. A full-band target is
// held nowhere.
TEST (BandEdgeHold, HoldsTheEdgeValueAboveWhereASideEndsAndNothingElse)
{
    constexpr int rate = 48000;
    const auto tilt = [] (double hz)
    { return music (hz) + 2.0 * std::log2 (std::max (hz, 20.0) / 1000.0); };
    const auto curveWith = [&] (const std::function<double (double)>& target, float bandEdge, HeldBand* held)
    {
        auto engine = makeManualEngine();
        applyParameters (*engine, { { BandEdge, bandEdge } });
        engine->targetResponse = sideOf (rate, 16384, target);
        engine->sourceResponse = sideOf (rate, 16384, music);
        engine->ComputeDeltaResponse();

        if (held != nullptr)
            *held = engine->bandEdges.held;

        return engine->deltaResponse;
    };

    const auto lossy = [&] (double hz)
    { return hz < 16000.0 ? tilt (hz) : -140.0; };
    HeldBand held;
    const auto holding = curveWith (lossy, 0.0f, &held);
    const auto matching = curveWith (lossy, 1.0f, nullptr);

    ASSERT_NEAR (held.aboveHz, 16000.0f, 400.0f);
    EXPECT_EQ (held.belowHz, 0.0f);
    // Held from 1/24 octave under the edge, reached over the 1/24 octave
    // before.
    const auto edgeBin = static_cast<int> (std::ceil (held.aboveHz * std::exp2 (-1.0f / 24.0f) * 16384.0f / rate));
    const auto fadeBin = static_cast<int> (held.aboveHz * std::exp2 (-1.0f / 12.0f) * 16384.0f / rate);

    for (int k = 0; k <= fadeBin; ++k)
        ASSERT_EQ (holding[static_cast<size_t> (k)], matching[static_cast<size_t> (k)]) << "bin " << k;

    // Above the edge: the tilt's mean over the sixth of an octave the value
    // is held from (+2 dB per octave from 1 kHz, about 7.7 dB), where the
    // ratio of empty bins cut by over 100 dB.
    const auto heldDb = gainDb (holding, 20000.0, rate);
    const auto heldFrom = held.aboveHz * std::exp2 (-1.0f / 6.0f);
    EXPECT_NEAR (heldDb, tilt (heldFrom) - music (heldFrom), 0.1);
    EXPECT_LT (gainDb (matching, 20000.0, rate), -100.0);

    for (int k = edgeBin; k < 8192; ++k)
        ASSERT_NEAR (20.0 * std::log10 (holding[static_cast<size_t> (k)]), heldDb, 1e-4) << "bin " << k;

    // The crossfade runs from the curve to the held value without a step.
    for (int k = fadeBin; k <= edgeBin; ++k)
        ASSERT_LT (std::abs (std::log (holding[static_cast<size_t> (k + 1)] / holding[static_cast<size_t> (k)])), 0.02) << "bin " << k;

    // Mirrored, the Nyquist bin included.
    for (int k = 1; k < 8192; ++k)
        ASSERT_EQ (holding[static_cast<size_t> (16384 - k)], holding[static_cast<size_t> (k)]);

    HeldBand none;
    const auto full = curveWith (tilt, 0.0f, &none);
    EXPECT_FALSE (none.holdsAny());
    EXPECT_EQ (full, curveWith (tilt, 1.0f, nullptr));
}
