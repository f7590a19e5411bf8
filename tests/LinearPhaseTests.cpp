#include "ResponseBands.h"

#include "engine/ResponseLength.h"
#include "engine/ResponseSynthesis.h"
#include "engine/TransformSize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>

using namespace Quillmatch;

namespace
{
// A curve on the analysis grid at a rate (mirrored), from its gain in dB at
// each frequency.
std::vector<float> curveAt (int rate, const std::function<double (double hz)>& gainDb)
{
    const auto size = analysisSizeAt (rate);
    std::vector<float> curve (static_cast<size_t> (size), 1.0f);

    for (int k = 1; k <= size / 2; ++k)
    {
        const auto gain = static_cast<float> (std::pow (10.0, gainDb (k * static_cast<double> (rate) / size) / 20.0));
        curve[static_cast<size_t> (k)] = gain;
        curve[static_cast<size_t> (size - k)] = gain;
    }

    return curve;
}

// A bell of gainDb at hz, its width in octaves.
double bellDb (double f, double hz, double gainDb, double octaves)
{
    const auto distance = std::log2 (std::max (f, 1.0) / hz) / octaves;
    return gainDb * std::exp (-distance * distance * 2.0);
}

// The band levels an ideal response of the curve has.
std::vector<double> curveBandLevels (const std::function<double (double)>& gainDb, int rate, int firstBand, int lastBand)
{
    return bandLevels (rate, firstBand, lastBand, [&gainDb, rate] (int k)
                       { return std::pow (10.0, gainDb (k * static_cast<double> (rate) / bandPoints) / 10.0); });
}
} // namespace

// A linear-phase response has the minimum-phase one's magnitude, and meets
// the curve better: in every 1/3 octave from 40 Hz to 20 kHz (16 kHz at
// 44.1 kHz) within 0.03 dB of the curve, within 0.15 dB at 25 and 31.5 Hz,
// and within 0.1 dB of the minimum-phase response from 80 Hz up (below, that
// one falls short of the curve by up to 0.14 dB). It is symmetric about its
// middle, sample for sample, with its largest sample there: it rings as much
// before as after.
TEST (LinearPhase, HasTheMinimumPhaseMagnitudeAndIsSymmetricAboutItsMiddle)
{
    struct Curve
    {
        const char* name;
        std::function<double (double)> gainDb;
    };

    const Curve curves[] = {
        { "flat", [] (double)
          { return 0.0; } },
        { "a bell of +6 dB at 1 kHz and a dip above 6 kHz", [] (double f)
          { return bellDb (f, 1000.0, 6.0, 1.0) - 4.0 / (1.0 + std::exp (-(f - 6000.0) / 800.0)); } },
        { "a low shelf of +8 dB under 80 Hz", [] (double f)
          { return 8.0 / (1.0 + std::pow (f / 80.0, 2.0)); } },
        { "a cut of 6 dB at 60 Hz, half an octave wide", [] (double f)
          { return bellDb (f, 60.0, -6.0, 0.5); } },
        { "a tilt of -1.5 dB per octave", [] (double f)
          { return -1.5 * std::log2 (std::max (f, 20.0) / 1000.0); } },
    };

    ResponseSynthesis synthesis;

    for (const auto rate : { 44100, 48000, 96000 })
        for (const auto& c : curves)
        {
            SCOPED_TRACE (testing::Message() << c.name << " at " << rate << " Hz");
            const auto curve = curveAt (rate, c.gainDb);
            const auto length = liveIrLengthAt (rate);
            auto peak = 0.0f;
            const auto minimum = synthesis.minimumPhase (curve, rate, length, rate, false, peak);
            const auto linear = synthesis.linearPhase (curve, rate, length, rate, false, peak);
            ASSERT_EQ (linear.size(), static_cast<size_t> (length));

            const auto middle = length / 2;

            for (int k = 1; k < middle; ++k)
                ASSERT_EQ (linear[static_cast<size_t> (middle + k)], linear[static_cast<size_t> (middle - k)]) << k;

            const auto largest = std::max_element (linear.begin(), linear.end(), [] (float a, float b)
                                                   { return std::abs (a) < std::abs (b); });
            EXPECT_EQ (largest - linear.begin(), middle);

            // 25 Hz is band -16, 20 kHz band 13, 16 kHz band 12.
            const auto lastBand = rate < 48000 ? 12 : 13;
            const auto minimumLevels = responseBandLevels (minimum, rate, -16, lastBand);
            const auto linearLevels = responseBandLevels (linear, rate, -16, lastBand);

            const auto curveLevels = curveBandLevels (c.gainDb, rate, -16, lastBand);

            for (size_t band = 0; band < minimumLevels.size(); ++band)
            {
                const auto bandNumber = static_cast<int> (band) - 16;
                SCOPED_TRACE (testing::Message() << "the band at " << 1000.0 * std::pow (2.0, bandNumber / 3.0) << " Hz");
                EXPECT_NEAR (linearLevels[band], curveLevels[band], bandNumber < -14 ? 0.15 : 0.03);

                if (bandNumber >= -11)
                {
                    EXPECT_NEAR (linearLevels[band], minimumLevels[band], 0.1);
                }
            }
        }
}

// Whatever the length and the rate (an export's: 1024 to 8192 samples at a
// rate other than the curve's), the response is finite, mirrored sample for
// sample about length / 2, and largest there; of an even length its first
// sample, which has no mirror, is 0.
TEST (LinearPhase, EveryLengthAndRateGivesAMirroredResponse)
{
    const auto curve = curveAt (48000, [] (double f)
                                { return bellDb (f, 200.0, 5.0, 1.0) - bellDb (f, 3000.0, 3.0, 0.7); });
    ResponseSynthesis synthesis;

    for (const auto& [length, rate] : { std::pair { 1, 48000 }, std::pair { 2, 48000 }, std::pair { 1024, 44100 }, std::pair { 2048, 96000 }, std::pair { 4095, 48000 }, std::pair { 8192, 88200 } })
    {
        SCOPED_TRACE (testing::Message() << length << " samples at " << rate << " Hz");
        auto peak = 0.0f;
        const auto response = synthesis.linearPhase (curve, 48000, length, rate, true, peak);
        ASSERT_EQ (response.size(), static_cast<size_t> (length));
        EXPECT_TRUE (std::all_of (response.begin(), response.end(), [] (float v)
                                  { return std::isfinite (v); }));

        const auto middle = length / 2;

        for (int k = 1; k <= middle && middle + k < length; ++k)
            ASSERT_EQ (response[static_cast<size_t> (middle + k)], response[static_cast<size_t> (middle - k)]) << k;

        if (length % 2 == 0)
        {
            EXPECT_EQ (response[0], 0.0f);
        }

        EXPECT_FLOAT_EQ (response[static_cast<size_t> (middle)], 1.0f) << "normalised, the middle is the peak";
    }
}
