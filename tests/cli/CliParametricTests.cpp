#include "CliFixture.h"
#include "CliProcess.h"
#include "CurveReading.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <map>
#include <regex>
#include <set>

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

// One cookbook biquad by the names PipeWire's builtin filters and
// CamillaDSP's Biquad types give it.
Coefficients::Ptr cookbook (const juce::String& type, double sampleRate, double hz, double q, double gainDb)
{
    const auto gain = juce::Decibels::decibelsToGain (gainDb);

    if (type == "bq_lowshelf" || type == "Lowshelf")
        return Coefficients::makeLowShelf (sampleRate, hz, q, gain);

    if (type == "bq_highshelf" || type == "Highshelf")
        return Coefficients::makeHighShelf (sampleRate, hz, q, gain);

    EXPECT_TRUE (type == "bq_peaking" || type == "Peaking") << type;
    return Coefficients::makePeakFilter (sampleRate, hz, q, gain);
}

// A PipeWire filter-chain as PipeWire runs it: its builtin nodes in the order
// the links chain them, a high shelf from 0 Hz being a plain gain (the
// preamp), on a stereo sink. Shelves are built as older PipeWire builds them,
// at a slope of 1 whatever their Q, and the Q written must be that slope's,
// so newer PipeWire, which takes the Q, plays the same.
ReadBands readPipeWire (const juce::String& text, double sampleRate)
{
    EXPECT_TRUE (text.contains ("name = libpipewire-module-filter-chain")) << text;
    EXPECT_TRUE (text.contains ("audio.channels = 2")) << text;
    EXPECT_TRUE (text.contains ("media.class = Audio/Sink")) << text;

    const std::regex nodePattern (R"(\{ type = builtin name = (\w+) label = (\w+) control = \{ "Freq" = ([-0-9.]+) "Q" = ([-0-9.]+) "Gain" = ([-0-9.]+) \} \})");
    const std::regex linkPattern (R"(\{ output = "(\w+):Out" input = "(\w+):In" \})");
    std::map<std::string, std::smatch> nodes;
    std::map<std::string, std::string> next;
    std::set<std::string> linkedTo;
    const auto whole = text.toStdString();

    for (auto it = std::sregex_iterator (whole.begin(), whole.end(), nodePattern); it != std::sregex_iterator(); ++it)
        nodes[(*it)[1].str()] = *it;

    for (auto it = std::sregex_iterator (whole.begin(), whole.end(), linkPattern); it != std::sregex_iterator(); ++it)
    {
        next[(*it)[1].str()] = (*it)[2].str();
        linkedTo.insert ((*it)[2].str());
    }

    ReadBands bands;
    bands.preampDb = 0.0;
    std::vector<std::string> order;

    for (const auto& [name, match] : nodes)
        if (linkedTo.count (name) == 0)
            order.push_back (name);

    EXPECT_EQ (order.size(), 1u) << "the graph has one input";

    for (auto at = order.empty() ? std::string() : order.front(); next.count (at) != 0 && order.size() <= nodes.size();)
        order.push_back (at = next[at]);

    EXPECT_EQ (order.size(), nodes.size()) << "every node lies on the one chain";

    for (const auto& name : order)
    {
        const auto& node = nodes[name];
        const auto label = juce::String (node[2].str());
        const auto hz = std::stod (node[3].str());
        const auto gainDb = std::stod (node[5].str());

        const auto q = std::stod (node[4].str());
        const auto shelf = label == "bq_lowshelf" || label == "bq_highshelf";

        if (label == "bq_highshelf" && hz == 0.0)
        {
            bands.preampDb += gainDb;
            continue;
        }

        if (shelf)
        {
            EXPECT_NEAR (q, std::sqrt (0.5), 0.0005) << name;
        }

        bands.filters.push_back (cookbook (label, sampleRate, hz, shelf ? std::sqrt (0.5) : q, gainDb));
    }

    return bands;
}

// A CamillaDSP configuration as CamillaDSP runs it: the filters its one
// pipeline step names, in order, on both channels; a Gain filter in dB is the
// preamp.
ReadBands readCamillaDsp (const juce::String& text, double sampleRate)
{
    juce::StringArray lines;
    lines.addLines (text);
    std::map<juce::String, std::map<juce::String, juce::String>> filters;
    juce::String section, filter;
    juce::StringArray names;

    for (const auto& line : lines)
    {
        if (line.trim().isEmpty() || line.startsWithChar ('#') || line == "---")
            continue;

        const auto indent = line.length() - line.trimStart().length();
        const auto key = line.trim().upToFirstOccurrenceOf (":", false, false);
        const auto value = line.fromFirstOccurrenceOf (":", false, false).trim();

        if (indent == 0)
            section = key;
        else if (section == "filters" && indent == 2)
            filter = key;
        else if (section == "filters")
            filters[filter][key + (indent == 4 ? "" : ".")] = value;
        else if (section == "pipeline" && key == "channels")
            EXPECT_EQ (value, "[0, 1]");
        else if (section == "pipeline" && key == "names")
            names = juce::StringArray::fromTokens (value.removeCharacters ("[]"), ", ", "");
    }

    names.removeEmptyStrings();

    EXPECT_EQ (filters.size(), static_cast<size_t> (names.size())) << "the pipeline plays every filter";
    ReadBands bands;
    bands.preampDb = 0.0;

    for (const auto& name : names)
    {
        auto& fields = filters[name];

        if (fields["type"] == "Gain")
        {
            EXPECT_EQ (fields["scale."], "dB");
            bands.preampDb += fields["gain."].getDoubleValue();
            continue;
        }

        EXPECT_EQ (fields["type"], "Biquad") << name;
        bands.filters.push_back (cookbook (fields["type."], sampleRate, fields["freq."].getDoubleValue(), fields["q."].getDoubleValue(), fields["gain."].getDoubleValue()));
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

// The bands, read back from each parametric format and realised by an
// equaliser of its own, give the curve the same run exports within the error
// the run reports, from 1 to 20 bands; with the preamp nothing rises above
// 0 dB; and 10 bands follow the correction of EQ'd pink noise within 1 dB
// RMS from 30 Hz to 16 kHz.
TEST (CliParametric, TheBandsRealiseTheCurveWithinTheErrorTheyReport)
{
    const ScratchFolder scratch;
    writePair (scratch, 20.0);
    const std::pair<const char*, ReadBands (*) (const juce::String&, double)> formats[] = {
        { "bands.apo.txt", readApo },
        { "bands.pipewire.conf", readPipeWire },
        { "bands.camilladsp.yml", readCamillaDsp },
    };

    for (const auto numBands : { 1, 3, 10, 20 })
    {
        juce::StringArray arguments { "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--smooth", "30%", "--export", scratch.path ("curve.frd"),
                                      "--bands", juce::String (numBands) };

        for (const auto& [file, reader] : formats)
            arguments.addArray ({ "--export", scratch.path (file) });

        const auto run = runQuillmatch (arguments);
        ASSERT_EQ (run.exitCode, 0) << run.err;
        const auto curve = readRew (scratch["curve.frd"].loadFileAsString());

        for (const auto& [file, reader] : formats)
        {
            SCOPED_TRACE (juce::String (file) + ", " + juce::String (numBands) + " bands");
            const auto bands = reader (scratch[file].loadFileAsString(), rate);
            ASSERT_EQ (static_cast<int> (bands.filters.size()), numBands);
            ASSERT_FALSE (std::isnan (bands.preampDb));

            const auto [rms, max] = reportedError (run.out, scratch.path (file));
            EXPECT_TRUE (run.out.contains (juce::String (numBands) + (numBands == 1 ? " band, fit within " : " bands, fit within "))) << run.out;
            const auto measured = deviation (bands, curve, 20.0, 20000.0);
            EXPECT_NEAR (measured.rms, rms, 0.05);
            EXPECT_LT (measured.max, max + 0.1);

            auto peak = -400.0;

            for (auto hz = 10.0; hz < 0.5 * rate; hz *= std::exp2 (1.0 / 96.0))
                peak = std::max (peak, bands.gainDb (hz, rate));

            EXPECT_LE (peak, 0.005);
            EXPECT_GT (peak, -0.1) << "the preamp gives away more headroom than the bands need";

            if (numBands == 10)
            {
                EXPECT_LT (deviation (bands, curve, 30.0, 16000.0).rms, 1.0);

                // The correction undoes the known EQ: the bands are not flat.
                EXPECT_NEAR (bands.gainDb (2000.0, rate) - bands.gainDb (700.0, rate), -(knownEqDb (2000.0) - knownEqDb (700.0)), 1.5);
            }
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
                                                    std::tuple { "5", "c.frd", "--bands needs a parametric --export (.apo.txt, .pipewire.conf or .camilladsp.yml)" } })
    {
        const auto run = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--export", scratch.path (exported), "--bands", bands });
        EXPECT_EQ (run.exitCode, 2) << bands;
        EXPECT_TRUE (run.err.contains (message)) << run.err;
        EXPECT_FALSE (scratch[exported].exists());
    }
}
