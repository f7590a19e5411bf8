#include "CliFixture.h"
#include "CliProcess.h"
#include "CurveReading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace CliFixture;

namespace
{
// "frequency,raw", then one pair a line.
ReadCurve readCsv (const juce::String& text)
{
    ReadCurve curve;
    juce::StringArray lines;
    lines.addLines (text.trimEnd());
    EXPECT_EQ (lines[0], "frequency,raw");

    for (int i = 1; i < lines.size(); ++i)
    {
        const auto fields = juce::StringArray::fromTokens (lines[i], ",", "");
        EXPECT_EQ (fields.size(), 2) << lines[i];
        curve[fields[0].getDoubleValue()] = fields[1].getDoubleValue();
    }

    return curve;
}

// "GraphicEQ: f g; f g; ..." on one line.
ReadCurve readGraphicEq (const juce::String& text)
{
    ReadCurve curve;
    EXPECT_TRUE (text.startsWith ("GraphicEQ: ")) << text.substring (0, 40);
    EXPECT_EQ (text.trimEnd().indexOfChar ('\n'), -1) << "more than one line";

    for (const auto& entry : juce::StringArray::fromTokens (text.fromFirstOccurrenceOf (":", false, false), ";", ""))
    {
        const auto fields = juce::StringArray::fromTokens (entry.trim(), " ", "");
        EXPECT_EQ (fields.size(), 2) << entry;
        curve[fields[0].getDoubleValue()] = fields[1].getDoubleValue();
    }

    return curve;
}

} // namespace

// Every format, read back as another program reads it, gives the curve the
// report prints, from 20 Hz to 20 kHz at its own spacing, and so undoes the
// source's EQ.
TEST (CliExport, EachFormatReadsBackAsTheCurveTheReportGives)
{
    const ScratchFolder scratch;
    writePair (scratch, 20.0);

    const auto run = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--smooth", "50%",
                                      "--report", "--export", scratch.path ("curve.frd"), "--export", scratch.path ("curve.csv"), "--export",
                                      scratch.path ("curve.graphiceq.txt") });
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_TRUE (run.out.contains ("Correction curve: " + scratch.path ("curve.frd") + " (REW frequency response)")) << run.out;

    struct Format
    {
        const char* file;
        ReadCurve (*read) (const juce::String&);
        int pointsPerOctave;

        // How far a reading between points may stray from the curve at one
        // frequency (the report rounds to 0.1 dB): the GraphicEQ's points lie
        // four times further apart.
        double tolerance;
    };

    const Format formats[] = { { "curve.frd", readRew, 48, 0.3 }, { "curve.csv", readCsv, 48, 0.3 }, { "curve.graphiceq.txt", readGraphicEq, 12, 0.5 } };

    for (const auto& format : formats)
    {
        SCOPED_TRACE (format.file);
        const auto curve = format.read (scratch[format.file].loadFileAsString());
        ASSERT_GT (curve.size(), 100u);
        EXPECT_NEAR (curve.begin()->first, 20.0, 0.05);
        EXPECT_LE (curve.rbegin()->first, 20000.0);
        EXPECT_NEAR (std::log2 (curve.rbegin()->first / curve.begin()->first) * format.pointsPerOctave, static_cast<double> (curve.size() - 1), 0.01);

        for (const auto hz : { 63.0, 125.0, 200.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0, 12500.0 })
        {
            const auto reported = reportedCorrectionDb (run.out, juce::String (hz, 0) + " Hz");
            EXPECT_NEAR (dbAt (curve, hz), reported, format.tolerance) << hz << " Hz";
            EXPECT_NEAR (dbAt (curve, hz), -knownEqDb (hz), 1.0) << hz << " Hz";
        }
    }
}

// --export-format writes a name that tells no format; a run that cannot build
// a correction writes no export.
TEST (CliExport, AFormatGivenByNameAndNoCurveWithoutACorrection)
{
    const ScratchFolder scratch;
    writePair (scratch, 3.0);

    const auto forced = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--export-format",
                                         "csv", "--export", scratch.path ("curve.txt"), "--quiet" });
    ASSERT_EQ (forced.exitCode, 0) << forced.err;
    EXPECT_TRUE (scratch["curve.txt"].loadFileAsString().startsWith ("frequency,raw\n"));

    writeWav (scratch["silent.wav"], { silence (48000 * 3) }, rate);
    const auto silent = runQuillmatch ({ "match", "--target", scratch.path ("silent.wav"), "--source", scratch.path ("source.wav"), "--export",
                                         scratch.path ("none.frd") });
    EXPECT_EQ (silent.exitCode, 5) << silent.err;
    EXPECT_FALSE (scratch["none.frd"].exists());
}

// A .wav export is --ir's response on two identical channels, at every sample
// format --bits gives, for convolvers that take only stereo.
TEST (CliExport, AWavExportIsTheImpulseResponseOnTwoChannels)
{
    const ScratchFolder scratch;
    writePair (scratch, 3.0);

    for (const auto* bits : { "16", "24", "32f" })
    {
        SCOPED_TRACE (bits);
        const auto run = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--ir",
                                          scratch.path ("mono.wav"), "--export", scratch.path ("stereo.wav"), "--bits", bits });
        ASSERT_EQ (run.exitCode, 0) << run.err;
        EXPECT_TRUE (run.out.contains ("Stereo impulse response: " + scratch.path ("stereo.wav"))) << run.out;

        const auto mono = readWav (scratch["mono.wav"]);
        const auto stereo = readWav (scratch["stereo.wav"]);
        ASSERT_EQ (mono.channels.size(), 1u);
        ASSERT_EQ (stereo.channels.size(), 2u);
        EXPECT_EQ (stereo.sampleRate, mono.sampleRate);
        EXPECT_EQ (stereo.bitsPerSample, mono.bitsPerSample);
        EXPECT_EQ (stereo.floatingPoint, mono.floatingPoint);
        EXPECT_GT (mono.channels[0].size(), 1000u);
        EXPECT_TRUE (stereo.channels[0] == mono.channels[0]);
        EXPECT_TRUE (stereo.channels[1] == mono.channels[0]);
    }
}
