#include "BandLevels.h"
#include "CliFixture.h"
#include "CliProcess.h"

#include <gtest/gtest.h>

using namespace CliFixture;

// The same music matched at a high rate gets the correction it gets at
// 48 kHz, its lowest octave included: at 192 kHz a 16384-bin analysis has
// bins 11.7 Hz apart, too coarse for a resonance a few hertz wide at 45 Hz.
namespace
{
constexpr double masterRate = 48000.0;
constexpr int firstBand = -16; // 25 Hz
constexpr int lastBand = 12; // 16 kHz

// A bass resonance 7.5 Hz wide (+9 dB at 45 Hz, Q 6) and a narrow dip at
// 110 Hz, over the known EQ.
std::vector<float> resonant (std::vector<float> input)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    juce::dsp::IIR::Filter<float> peak (Coefficients::makePeakFilter (masterRate, 45.0, 6.0f, juce::Decibels::decibelsToGain (9.0f)));
    juce::dsp::IIR::Filter<float> dip (Coefficients::makePeakFilter (masterRate, 110.0, 5.0f, juce::Decibels::decibelsToGain (-8.0f)));

    for (auto& sample : input)
        sample = dip.processSample (peak.processSample (sample));

    return knownEq (std::move (input), masterRate);
}

// What the match did to each third-octave band from 25 Hz to 16 kHz, in dB,
// measured at 0.73 Hz resolution whatever the rate.
std::vector<double> matchAt (double rate, const std::vector<std::vector<float>>& target, const std::vector<std::vector<float>>& source)
{
    const ScratchFolder scratch;
    writeWav (scratch["target.wav"], resampled (target, masterRate, rate), rate, 32);
    writeWav (scratch["source.wav"], resampled (source, masterRate, rate), rate, 32);
    const auto run = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--out", scratch.path ("out.wav"), "--bits", "32f", "--quiet" });
    EXPECT_EQ (run.exitCode, 0) << run.err;

    const auto size = 65536 * static_cast<int> (rate / masterRate + 0.5);
    const auto before = thirdOctaveLevels (readWav (scratch["source.wav"]).channels[0], rate, firstBand, lastBand, size);
    const auto after = thirdOctaveLevels (readWav (scratch["out.wav"]).channels[0], rate, firstBand, lastBand, size);
    std::vector<double> change;

    for (size_t band = 0; band < before.size(); ++band)
        change.push_back (after[band] - before[band]);

    return change;
}
} // namespace

TEST (CliHighRates, TheLowestOctaveKeepsItsCorrectionUpTo192kHz)
{
    const auto length = static_cast<int> (20.0 * masterRate);
    const std::vector<std::vector<float>> target { resonant (pinkNoise (length, 31)) };
    const std::vector<std::vector<float>> source { pinkNoise (length, 32) };
    const auto at48k = matchAt (masterRate, target, source);

    // At 48 kHz the match gives the source the target's resonance and dip,
    // so the rates below are compared on a correction with narrow shapes.
    EXPECT_GT (at48k[static_cast<size_t> (-13 - firstBand)] - at48k[static_cast<size_t> (-10 - firstBand)], 4.0) << "50 Hz against 100 Hz";

    for (const auto rate : { 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        SCOPED_TRACE (juce::String (rate) + " Hz");
        const auto high = matchAt (rate, target, source);

        for (size_t band = 0; band < high.size(); ++band)
            EXPECT_NEAR (high[band], at48k[band], 0.5) << 1000.0 * std::pow (2.0, (firstBand + static_cast<int> (band)) / 3.0) << " Hz";
    }
}
