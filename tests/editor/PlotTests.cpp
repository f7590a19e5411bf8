#include "GuiTestHelpers.h"

#include "EngineFixture.h"
#include "engine/SpectrumController.h"
#include "plot/FrequencyPlot.h"
#include "plot/PlotColumns.h"
#include "plot/PlotScale.h"

#include <cmath>

namespace
{
std::vector<float> constant (float value, int size = 16384)
{
    return std::vector<float> (static_cast<size_t> (size), value);
}

PlotColumns::Result columnsFor (const std::vector<float>& values, int rate, int width, int hoverX = -1)
{
    return PlotColumns::build ({ values.data(), values.data(), values.data(), values.data(), values.data() }, static_cast<int> (values.size()), rate, width, hoverX);
}

// A plot at design size over an engine without a worker, which the test's
// thread alone touches.
struct PlotTest : ::testing::Test
{
    PlotTest()
    {
        applyParameters (engine);
        plot.controller = &engine;
        plot.setSize (954, 598);
    }

    static void setSide (Quillmatch::FrequencyResponse& response, float value, int count)
    {
        std::fill (response.magnitudes.begin(), response.magnitudes.end(), value * static_cast<float> (count));
        response.blocksProcessed = count;
    }

    // The height of the read-out box at the right edge: the rows it darkens.
    int readoutHeight()
    {
        const auto image = render (plot);
        auto height = 0;

        // Counts from the top row down and stops at the first row that is not darker than the
        // plot's background, so a hidden box gives 0. The limit of 200 ends the loop in any case.
        while (height < 200 && image.getPixelAt (954 - 68, height).getBrightness() < juce::Colour (0xff1f1f1f).getBrightness())
            ++height;

        return height;
    }

    // Declared before the plot, which points to it, so that it is destroyed after the plot.
    Quillmatch::SpectrumController engine { false };
    FrequencyPlot plot;
};
} // namespace

TEST (PlotScale, GridLinesAndLabelsSitAtTheirPixels)
{
    using namespace PlotScale;
    // A decade is 331 pixels wide (509 - 178 and 840 - 509). Vertically, 20 dB take a sixth of the
    // height: 598 / 6 = 99.67, cut to 99 for the 0 dB line, and 99 + 99.67 = 198.67 for -20 dB.
    EXPECT_EQ (x100Hz (954), 178);
    EXPECT_EQ (x1kHz (954), 509);
    EXPECT_EQ (x10kHz (954), 840);
    EXPECT_EQ (zeroDbY (598), 99);
    EXPECT_FLOAT_EQ (yForLevel (-20.0f, 598), 198.66667f);
    EXPECT_EQ (xForFrequency (22000.0f, 954), 953);

    const int labelTops[] = { 74, 174, 274, 373, 473 };
    for (int line = 1; line <= 5; ++line)
        EXPECT_EQ (static_cast<int> (static_cast<float> (line * 598) / 6.0f - 25.0f), labelTops[line - 1]);

    EXPECT_EQ (levelDb (0.0f), -160.0f);
    EXPECT_EQ (levelDb (std::nanf ("")), offScaleDb);
}

// The drawn bins are those from 15 Hz to 22 kHz of the grid at the host rate:
// a high rate's finer grid draws the same frequencies through as many bins,
// and a 16384-bin grid there through fewer.
TEST (PlotColumns, DrawnBinsDependOnTheHostRateAndGrid)
{
    const struct
    {
        int rate, size, first, last;
    } cases[] = { { 48000, 16384, 6, 7509 }, { 44100, 16384, 6, 8173 }, { 88200, 16384, 3, 4086 }, { 96000, 16384, 3, 3754 }, { 88200, 32768, 6, 8173 }, { 96000, 32768, 6, 7509 }, { 192000, 65536, 6, 7509 } };

    for (const auto& c : cases)
    {
        const auto columns = columnsFor (constant (1.0f, c.size), c.rate, 954);
        EXPECT_EQ (columns.firstBin, c.first) << c.rate;
        EXPECT_EQ (columns.lastBin, c.last) << c.rate;
    }
}

TEST (PlotColumns, LowBinsEnterFromBeyondTheLeftEdge)
{
    const auto columns = columnsFor (constant (1.0f), 48000, 954);
    // These are bins 6 to 10, about 17.6 to 29.3 Hz; only the last falls inside the plot, and the
    // others keep their negative positions.
    const int expected[] = { -72, -50, -31, -14, 1 };

    for (size_t i = 0; i < std::size (expected); ++i)
        EXPECT_EQ (columns.columns[i].x, expected[i]) << i;

    EXPECT_EQ (columns.columns.back().x, 953);
}

TEST (PlotColumns, BinsSharingAColumnAverageTheirLevelsAndReportTheLowerBin)
{
    // Alternate 0 dB and -40 dB bins: a column shows the mean of the levels,
    // not the level of the mean magnitude.
    std::vector<float> values (16384);
    // With one bin of each kind the mean level would be -20 dB, whereas the mean magnitude, 0.505,
    // would give about -5.9 dB.
    for (size_t bin = 0; bin < values.size(); ++bin)
        values[bin] = bin % 2 == 0 ? 1.0f : 0.01f;

    constexpr int width = 954;
    constexpr int column = 950;
    const auto columns = columnsFor (values, 48000, width, column);

    std::vector<int> bins;
    for (int bin = 0; bin < 8192; ++bin)
        if (const auto hz = static_cast<float> (bin) * 48000.0f / 16384.0f; hz >= 15.0f && hz <= 22000.0f
                                                                            && PlotScale::xForFrequency (hz, width) == column)
            bins.push_back (bin);

    ASSERT_GE (bins.size(), 2u);
    auto sum = 0.0f;
    for (auto bin : bins)
        sum += bin % 2 == 0 ? 0.0f : -40.0f;

    const auto found = std::find_if (columns.columns.begin(), columns.columns.end(), [] (const auto& c)
                                     { return c.x == column; });
    ASSERT_NE (found, columns.columns.end());
    EXPECT_NEAR (found->levels[PlotColumns::targetCurve], sum / static_cast<float> (bins.size()), 1e-3f);
    EXPECT_EQ (columns.hoverBin, bins.front());
}

TEST_F (PlotTest, ReadoutBoxShrinksByTheRowsWithoutData)
{
    setSide (engine.sourceResponse, 0.001f, 2);
    engine.refreshDeltaResponse();

    plot.hoverX = 400;
    EXPECT_EQ (readoutHeight(), 55);

    setSide (engine.targetResponse, 0.001f, 2);
    EXPECT_EQ (readoutHeight(), 70);

    engine.live.store (true);
    EXPECT_EQ (readoutHeight(), 25);

    plot.hoverX = -1;
    EXPECT_EQ (readoutHeight(), 0);
}

TEST_F (PlotTest, ImpulseViewReachesTheGuideLinesAtFullScale)
{
    plot.showImpulseResponse = true;

    // A response held at +1 (or -1) draws along the upper (lower) guide line,
    // and a sample that is not a number leaves no gap.
    for (const auto& [level, guideY] : { std::pair { 1.0f, 0.05f * 598.0f }, std::pair { -1.0f, 0.95f * 598.0f } })
    {
        engine.exportedIr.assign (100, level);
        engine.exportedIr[50] = std::nanf ("");

        const auto image = render (plot);

        for (const auto x : { 100, 478, 900 })
        {
            auto brightestRow = 0;
            for (int y = 0; y < 598; ++y)
                if (image.getPixelAt (x, y).getBrightness() > image.getPixelAt (x, brightestRow).getBrightness())
                    brightestRow = y;

            EXPECT_NEAR (static_cast<float> (brightestRow) + 0.5f, guideY, 1.0f) << level << " at x " << x;
            EXPECT_GT (image.getPixelAt (x, brightestRow).getBrightness(), 0.5f);
        }
    }
}

TEST_F (PlotTest, PaintTakesTheEngineCounter)
{
    engine.updateCounter.store (41);
    render (plot);
    EXPECT_EQ (plot.lastUpdateCounter, 41);
}

// Matched per channel, the second channel's correction is drawn too, dashed:
// a correction of +6 dB and a second of -6 dB show both lines, and in Stereo
// only the first.
TEST_F (PlotTest, TheSecondChannelsCorrectionIsDrawnOnlyWhenMatchedPerChannel)
{
    auto& second = engine.correction (1);

    setSide (engine.targetResponse, 0.2f, 1);
    setSide (engine.sourceResponse, 0.1f, 1);
    std::fill (second.targetResponse.magnitudes.begin(), second.targetResponse.magnitudes.end(), 0.05f);
    std::fill (second.sourceResponse.magnitudes.begin(), second.sourceResponse.magnitudes.end(), 0.1f);
    second.targetResponse.blocksProcessed = second.sourceResponse.blocksProcessed = 1;

    engine.refreshDeltaResponse();

    // The columns from 200 Hz to 5 kHz with a line at a level (brighter than
    // the grid's lines), the row either side included.
    const auto litAt = [] (const juce::Image& image, float db)
    {
        const auto y = static_cast<int> (PlotScale::yForLevel (db, 598));
        auto lit = 0;

        for (int x = PlotScale::xForFrequency (200.0f, 954); x < PlotScale::xForFrequency (5000.0f, 954); ++x)
        {
            auto brightest = 0.0f;

            for (int row = y - 1; row <= y + 1; ++row)
                brightest = std::max (brightest, image.getPixelAt (x, row).getBrightness());

            lit += brightest > 0.4f ? 1 : 0;
        }

        return lit;
    };

    for (const auto& [mode, drawsSecond] : { std::pair { Quillmatch::MatchMode::stereo, false }, std::pair { Quillmatch::MatchMode::midSide, true },
                                             std::pair { Quillmatch::MatchMode::leftRight, true } })
    {
        engine.matchMode.store (mode);
        const auto image = render (plot);
        const auto columns = PlotScale::xForFrequency (5000.0f, 954) - PlotScale::xForFrequency (200.0f, 954);
        EXPECT_GT (litAt (image, 6.02f), columns / 2);

        if (drawsSecond)
        {
            EXPECT_GT (litAt (image, -6.02f), columns / 3);
        }
        else
        {
            EXPECT_EQ (litAt (image, -6.02f), 0);
        }
    }
}

// Where the correction holds its edge value (past a target whose content ends
// at 12 kHz), the spectrum view is shaded; with the whole band matched it is
// not, nor below the edge.
TEST_F (PlotTest, TheHeldPartOfTheCorrectionIsShaded)
{
    fillResponse (engine.targetResponse, 1, [] (int k)
                  { return k * 48000.0f / 16384.0f < 12000.0f ? 0.1f : 0.0f; });
    fillResponse (engine.sourceResponse, 1, [] (int)
                  { return 0.1f; });

    // A row under every curve, and columns clear of the labels.
    constexpr int row = 540;
    const auto backgroundAt = [] (const juce::Image& image, float hz)
    { return image.getPixelAt (PlotScale::xForFrequency (hz, 954), row).getBrightness(); };

    for (const auto matchWholeBand : { false, true })
    {
        SCOPED_TRACE (matchWholeBand ? "the whole band matched" : "held");
        engine.matchWholeBand.store (matchWholeBand);
        engine.refreshDeltaResponse();
        const auto image = render (plot);
        const auto plain = backgroundAt (image, 3000.0f);

        EXPECT_EQ (backgroundAt (image, 6000.0f), plain);
        EXPECT_EQ (backgroundAt (image, 16000.0f) > plain, ! matchWholeBand);
        EXPECT_EQ (backgroundAt (image, 20000.0f) > plain, ! matchWholeBand);
    }
}

// A Max Boost or Max Cut that is set draws a faint line across the plot at
// its level: +6 dB and -12 dB here, with the correction flat at 0 dB; at No
// Limit, neither.
TEST_F (PlotTest, TheLimitsThatAreSetAreDrawnAtTheirLevels)
{
    setSide (engine.targetResponse, 0.1f, 1);
    setSide (engine.sourceResponse, 0.1f, 1);

    // The pixels of a row that are lighter than the plot well, away from the
    // grid's lines and labels.
    const auto litIn = [] (const juce::Image& image, float db)
    {
        const auto y = static_cast<int> (std::lround (PlotScale::yForLevel (db, 598)));
        auto lit = 0;

        for (int x = 250; x < 500; ++x)
            if (image.getPixelAt (x, y).getBrightness() > juce::Colour (0xff2a2a2a).getBrightness())
                ++lit;

        return lit;
    };

    for (const auto limited : { false, true })
    {
        SCOPED_TRACE (limited ? "limited" : "no limit");
        applyParameters (engine, { { Quillmatch::MaxBoost, limited ? 0.25f : 1.0f }, { Quillmatch::MaxCut, limited ? 0.5f : 1.0f } });
        engine.refreshDeltaResponse();
        const auto image = render (plot);

        EXPECT_EQ (litIn (image, 6.0f) > 40, limited);
        EXPECT_EQ (litIn (image, -12.0f) > 40, limited);
        EXPECT_EQ (litIn (image, -6.0f), 0);
    }
}
