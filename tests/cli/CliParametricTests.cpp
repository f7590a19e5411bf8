#include "CliFixture.h"
#include "CliProcess.h"
#include "CurveReading.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

using namespace CliFixture;

namespace
{
using Coefficients = juce::dsp::IIR::Coefficients<double>;

// An EqualizerAPO parametric text as an equaliser reads it: the preamp, and
// each "Filter N: ON TYPE Fc F Hz Gain G dB Q Q" as the cookbook biquad of
// its type, realised by the framework's filter design at a rate.
struct ReadBands
{
    double preampDb = std::nan ("");
    std::vector<Coefficients::Ptr> filters;

    double gainDb (double hz, double sampleRate) const
    {
        auto db = preampDb;

        for (const auto& filter : filters)
            db += juce::Decibels::gainToDecibels (filter->getMagnitudeForFrequency (hz, sampleRate), -400.0);

        return db;
    }
};

ReadBands readApo (const juce::String& text, double sampleRate)
{
    ReadBands bands;
    juce::StringArray lines;
    lines.addLines (text.trimEnd());

    for (const auto& line : lines)
    {
        const auto words = juce::StringArray::fromTokens (line, " ", "");

        if (words[0] == "Preamp:")
        {
            EXPECT_EQ (words[2], "dB") << line;
            bands.preampDb = words[1].getDoubleValue();
            continue;
        }

        EXPECT_TRUE (words.size() == 12 && words[0] == "Filter" && words[2] == "ON" && words[4] == "Fc" && words[6] == "Hz" && words[7] == "Gain" && words[9] == "dB" && words[10] == "Q") << line;
        const auto hz = words[5].getDoubleValue();
        const auto gain = juce::Decibels::decibelsToGain (words[8].getDoubleValue());
        const auto q = words[11].getDoubleValue();

        if (words[3] == "LSC")
            bands.filters.push_back (Coefficients::makeLowShelf (sampleRate, hz, q, gain));
        else if (words[3] == "HSC")
            bands.filters.push_back (Coefficients::makeHighShelf (sampleRate, hz, q, gain));
        else
        {
            EXPECT_EQ (words[3], "PK") << line;
            bands.filters.push_back (Coefficients::makePeakFilter (sampleRate, hz, q, gain));
        }
    }

    return bands;
}

// "fit within 0.42 dB RMS and 1.37 dB at most": the two numbers.
std::pair<double, double> reportedError (const juce::String& out, const juce::String& file)
{
    const auto line = out.fromFirstOccurrenceOf (file + " (", false, false).upToFirstOccurrenceOf ("\n", false, false);
    const auto rms = line.fromFirstOccurrenceOf ("fit within ", false, false).getDoubleValue();
    const auto max = line.fromFirstOccurrenceOf (" dB RMS and ", false, false).getDoubleValue();
    return { rms, max };
}

struct Deviation
{
    double rms = 0.0;
    double max = 0.0;
};

// How far the bands, without their preamp, are from the curve between two
// frequencies, at 1/48 octave.
Deviation deviation (const ReadBands& bands, const ReadCurve& curve, double fromHz, double toHz)
{
    Deviation result;
    double squares = 0.0;
    int count = 0;

    for (auto hz = fromHz; hz <= toHz; hz *= std::exp2 (1.0 / 48.0), ++count)
    {
        const auto error = bands.gainDb (hz, rate) - bands.preampDb - dbAt (curve, hz);
        squares += error * error;
        result.max = std::max (result.max, std::abs (error));
    }

    result.rms = std::sqrt (squares / count);
    return result;
}
} // namespace

// The bands, read back and realised by an equaliser of its own, give the
// curve the same run exports within the error the run reports, from 1 to 20
// bands; with the preamp nothing rises above 0 dB; and 10 bands follow the
// correction of EQ'd pink noise within 1 dB RMS from 30 Hz to 16 kHz.
TEST (CliParametric, TheBandsRealiseTheCurveWithinTheErrorTheyReport)
{
    const ScratchFolder scratch;
    writePair (scratch, 20.0);

    for (const auto numBands : { 1, 3, 10, 20 })
    {
        const auto run = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--smooth", "30%", "--export",
                                          scratch.path ("bands.apo.txt"), "--export", scratch.path ("curve.frd"), "--bands", juce::String (numBands) });
        ASSERT_EQ (run.exitCode, 0) << run.err;

        const auto bands = readApo (scratch["bands.apo.txt"].loadFileAsString(), rate);
        const auto curve = readRew (scratch["curve.frd"].loadFileAsString());
        ASSERT_EQ (static_cast<int> (bands.filters.size()), numBands);
        ASSERT_FALSE (std::isnan (bands.preampDb));

        const auto [rms, max] = reportedError (run.out, scratch.path ("bands.apo.txt"));
        EXPECT_TRUE (run.out.contains (juce::String (numBands) + (numBands == 1 ? " band, fit within " : " bands, fit within "))) << run.out;
        const auto measured = deviation (bands, curve, 20.0, 20000.0);
        EXPECT_NEAR (measured.rms, rms, 0.05) << numBands << " bands";
        EXPECT_LT (measured.max, max + 0.1) << numBands << " bands";

        auto peak = -400.0;

        for (auto hz = 10.0; hz < 0.5 * rate; hz *= std::exp2 (1.0 / 96.0))
            peak = std::max (peak, bands.gainDb (hz, rate));

        EXPECT_LE (peak, 0.005) << numBands << " bands";
        EXPECT_GT (peak, -0.1) << numBands << " bands: the preamp gives away more headroom than the bands need";

        if (numBands == 10)
        {
            EXPECT_LT (deviation (bands, curve, 30.0, 16000.0).rms, 1.0);

            // The correction undoes the known EQ: the bands are not flat.
            EXPECT_NEAR (bands.gainDb (2000.0, rate) - bands.gainDb (700.0, rate), -(knownEqDb (2000.0) - knownEqDb (700.0)), 1.5);
        }
    }
}

TEST (CliParametric, BandsOutOfRangeOrWithoutAParametricExportAreRefused)
{
    const ScratchFolder scratch;
    writePair (scratch, 2.0);

    for (const auto& [bands, exported, message] : { std::tuple { "0", "c.apo.txt", "--bands takes a whole number of filters from 1 to 20, not '0'" },
                                                    std::tuple { "21", "c.apo.txt", "--bands takes a whole number of filters from 1 to 20, not '21'" },
                                                    std::tuple { "4.5", "c.apo.txt", "not '4.5'" },
                                                    std::tuple { "5", "c.frd", "--bands needs a parametric --export (.apo.txt)" } })
    {
        const auto run = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--export", scratch.path (exported), "--bands", bands });
        EXPECT_EQ (run.exitCode, 2) << bands;
        EXPECT_TRUE (run.err.contains (message)) << run.err;
        EXPECT_FALSE (scratch[exported].exists());
    }
}
