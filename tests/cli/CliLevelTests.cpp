#include "BandLevels.h"
#include "CliFixture.h"
#include "CliProcess.h"

#include <gtest/gtest.h>

using namespace CliFixture;

// The same music given as target and source must need no correction,
// whatever rate or channel layout each copy has: the matched audio keeps the
// source's level.
namespace
{
constexpr double masterRate = 44100.0;
constexpr double seconds = 12.0;

// Music-like material: pink noise through the known EQ, one channel per
// seed, at 44.1 kHz.
std::vector<std::vector<float>> master (std::initializer_list<int> seeds)
{
    std::vector<std::vector<float>> channels;

    for (const auto seed : seeds)
        channels.push_back (knownEq (pinkNoise (static_cast<int> (seconds * masterRate), seed), masterRate));

    return channels;
}

// The same audio at another rate, through a windowed-sinc interpolator (it
// holds nothing above the master's Nyquist frequency).
std::vector<std::vector<float>> atRate (std::vector<std::vector<float>> channels, double rate)
{
    if (rate == masterRate)
        return channels;

    for (auto& channel : channels)
    {
        std::vector<float> resampled (static_cast<size_t> (static_cast<double> (channel.size()) * rate / masterRate) - 256);
        juce::WindowedSincInterpolator().process (masterRate / rate, channel.data(), resampled.data(), static_cast<int> (resampled.size()));
        channel = std::move (resampled);
    }

    return channels;
}

// The matched audio's level over the source's, from 100 Hz to 10 kHz, in dB
// (the power of every third-octave band in that range, summed).
double levelChangeDb (const juce::File& source, const juce::File& out)
{
    const auto before = readWav (source);
    const auto after = readWav (out);
    double powerBefore = 0.0, powerAfter = 0.0;

    for (size_t channel = 0; channel < before.channels.size(); ++channel)
    {
        for (const auto level : thirdOctaveLevels (before.channels[channel], before.sampleRate, -10, 10))
            powerBefore += std::pow (10.0, level / 10.0);

        for (const auto level : thirdOctaveLevels (after.channels[channel], after.sampleRate, -10, 10))
            powerAfter += std::pow (10.0, level / 10.0);
    }

    return 10.0 * std::log10 (powerAfter / powerBefore);
}

struct RateCase
{
    double targetRate;
    double sourceRate;
    bool targetAsSpectrum;
};

void PrintTo (const RateCase& c, std::ostream* out)
{
    *out << "target " << c.targetRate << " Hz" << (c.targetAsSpectrum ? " as a spectrum file" : "") << ", source " << c.sourceRate << " Hz";
}

class CliLevelAcrossRates : public testing::TestWithParam<RateCase>
{
};
} // namespace

TEST_P (CliLevelAcrossRates, TheSameMusicAtAnotherRateNeedsNoLevelChange)
{
    const auto c = GetParam();
    const ScratchFolder scratch;
    const auto music = master ({ 1, 2 });
    writeWav (scratch["target.wav"], atRate (music, c.targetRate), c.targetRate);
    writeWav (scratch["source.wav"], atRate (music, c.sourceRate), c.sourceRate);

    juce::StringArray target { "--target", scratch.path ("target.wav") };

    if (c.targetAsSpectrum)
    {
        const auto saved = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--save-target-spectrum", scratch.path ("target.spectrum"), "--quiet" });
        ASSERT_EQ (saved.exitCode, 0) << saved.err;
        target = { "--target-spectrum", scratch.path ("target.spectrum") };
    }

    juce::StringArray arguments { "match", "--source", scratch.path ("source.wav"), "--out", scratch.path ("out.wav"), "--bits", "32f", "--quiet" };
    arguments.addArray (target);
    const auto run = runQuillmatch (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.err;

    EXPECT_NEAR (levelChangeDb (scratch["source.wav"], scratch["out.wav"]), 0.0, 0.1);
}

INSTANTIATE_TEST_SUITE_P (TargetAndSourceRates, CliLevelAcrossRates,
                          testing::Values (RateCase { 48000.0, 96000.0, false }, RateCase { 96000.0, 48000.0, false }, RateCase { 44100.0, 48000.0, false },
                                           RateCase { 48000.0, 44100.0, false }, RateCase { 192000.0, 48000.0, false }, RateCase { 48000.0, 192000.0, false },
                                           RateCase { 44100.0, 96000.0, true }, RateCase { 48000.0, 48000.0, false }, RateCase { 96000.0, 96000.0, false }, RateCase { 192000.0, 192000.0, false }));

// A mono file is heard as on a stereo track, on both channels: against its
// own dual-mono copy, either way round, and blended with it as the target.
TEST (CliLevelAcrossChannels, MonoDualMonoAndTheirBlendNeedNoLevelChange)
{
    const ScratchFolder scratch;
    const auto mono = master ({ 3 });
    writeWav (scratch["mono.wav"], mono, masterRate);
    writeWav (scratch["dual.wav"], { mono[0], mono[0] }, masterRate);

    struct Case
    {
        juce::StringArray targets;
        const char* source;
    };

    const Case cases[] = {
        { { scratch.path ("mono.wav") }, "dual.wav" },
        { { scratch.path ("dual.wav") }, "mono.wav" },
        { { scratch.path ("dual.wav"), scratch.path ("mono.wav") }, "dual.wav" },
        { { scratch.path ("mono.wav"), scratch.path ("dual.wav") }, "mono.wav" },
    };

    for (const auto& [targets, source] : cases)
    {
        SCOPED_TRACE (targets.joinIntoString (" + ") + " against " + source);
        juce::StringArray arguments { "match", "--target" };
        arguments.addArray (targets);
        arguments.addArray ({ "--source", scratch.path (source), "--out", scratch.path ("out.wav"), "--bits", "32f", "--quiet" });
        const auto run = runQuillmatch (arguments);
        ASSERT_EQ (run.exitCode, 0) << run.err;

        EXPECT_NEAR (levelChangeDb (scratch[source], scratch["out.wav"]), 0.0, 0.1);
    }
}

// The same pair of recordings matched at a high rate gets the correction it
// gets at 48 kHz, the lowest octave included: within 0.5 dB in every third
// octave from 31.5 Hz to 16 kHz, and 0.75 dB at 25 Hz, where a bin of the
// analysis at 96 kHz already spans a quarter of the band.
TEST (CliLevelAcrossRates, HighRatesKeepTheCorrectionOfTheLowestOctave)
{
    const ScratchFolder scratch;
    const auto target = master ({ 1, 2 });
    const auto source = master ({ 3, 4 });
    constexpr int firstBand = -16;
    constexpr int lastBand = 12;

    // The matched audio's change over the source in each band, in dB, with
    // a window that gives every rate 48 kHz's resolution in hertz.
    const auto correction = [&] (double rate)
    {
        writeWav (scratch["target.wav"], atRate (target, rate), rate);
        writeWav (scratch["source.wav"], atRate (source, rate), rate);
        const auto run = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--out", scratch.path ("out.wav"),
                                          "--bits", "32f", "--quiet" });
        EXPECT_EQ (run.exitCode, 0) << run.err;

        const auto size = rate > 96000.0 ? 65536 : rate > 48000.0 ? 32768
                                                                  : 16384;
        const auto before = thirdOctaveLevels (readWav (scratch["source.wav"]).channels[0], rate, firstBand, lastBand, size);
        const auto after = thirdOctaveLevels (readWav (scratch["out.wav"]).channels[0], rate, firstBand, lastBand, size);
        std::vector<double> change;

        for (size_t band = 0; band < before.size(); ++band)
            change.push_back (after[band] - before[band]);

        return change;
    };

    const auto at48 = correction (48000.0);

    for (const auto rate : { 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        const auto atRateNow = correction (rate);

        for (size_t band = 0; band < at48.size(); ++band)
            EXPECT_NEAR (atRateNow[band], at48[band], band == 0 ? 0.75 : 0.5) << rate << " Hz, band at " << 1000.0 * std::pow (2.0, (firstBand + static_cast<int> (band)) / 3.0) << " Hz";
    }
}
