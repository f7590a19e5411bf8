#include "CliFixture.h"
#include "CliProcess.h"

#include <gtest/gtest.h>

#include <complex>

using namespace CliFixture;

// A match from the spectra a direct match saved is that match: its impulse
// response sample for sample when both sides stand on the match's grid (a
// side on a finer grid keeps it in its file, and every value reads back as
// it was written); within 0.05 dB at every third octave where a side at
// another rate is converted, whose rounding depends on whether its windows
// were summed or averaged first.
namespace
{
// The response's gain at a frequency, in dB, from a direct sum.
double gainDbAt (const std::vector<float>& response, double hz, double rate)
{
    std::complex<double> sum;

    for (size_t n = 0; n < response.size(); ++n)
        sum += static_cast<double> (response[n]) * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * hz * static_cast<double> (n) / rate);

    return 20.0 * std::log10 (std::abs (sum));
}

struct RatePair
{
    double targetRate;
    double sourceRate;
};

void PrintTo (const RatePair& pair, std::ostream* out)
{
    *out << "target " << pair.targetRate << " Hz, source " << pair.sourceRate << " Hz";
}

class CliSavedSpectra : public testing::TestWithParam<RatePair>
{
};
} // namespace

TEST_P (CliSavedSpectra, GiveTheDirectMatch)
{
    const auto pair = GetParam();
    const ScratchFolder scratch;
    constexpr double seconds = 4.0;
    const auto targetLength = static_cast<int> (seconds * pair.targetRate);
    const auto sourceLength = static_cast<int> (seconds * pair.sourceRate);
    writeWav (scratch["target.wav"], { pinkNoise (targetLength, 1), pinkNoise (targetLength, 2) }, pair.targetRate);
    writeWav (scratch["source.wav"], { knownEq (pinkNoise (sourceLength, 3), pair.sourceRate) }, pair.sourceRate);

    const auto direct = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--ir", scratch.path ("direct.wav"),
                                         "--bits", "32f", "--smooth", "50%", "--save-target-spectrum", scratch.path ("t.spectrum"), "--save-source-spectrum", scratch.path ("s.spectrum"),
                                         "--quiet" });
    ASSERT_EQ (direct.exitCode, 0) << direct.err;

    const auto saved = runQuillmatch ({ "match", "--target-spectrum", scratch.path ("t.spectrum"), "--source-spectrum", scratch.path ("s.spectrum"), "--ir",
                                        scratch.path ("saved.wav"), "--bits", "32f", "--smooth", "50%", "--quiet" });
    ASSERT_EQ (saved.exitCode, 0) << saved.err;

    const auto fromAudio = readWav (scratch["direct.wav"]);
    const auto fromFiles = readWav (scratch["saved.wav"]);
    ASSERT_EQ (fromFiles.sampleRate, fromAudio.sampleRate);
    ASSERT_EQ (fromFiles.channels[0].size(), fromAudio.channels[0].size());

    if (pair.targetRate == pair.sourceRate)
    {
        for (size_t n = 0; n < fromAudio.channels[0].size(); ++n)
            ASSERT_EQ (fromFiles.channels[0][n], fromAudio.channels[0][n]) << "sample " << n;

        return;
    }

    for (auto hz = 25.0; hz < 0.45 * pair.sourceRate; hz *= std::exp2 (1.0 / 3.0))
        EXPECT_NEAR (gainDbAt (fromFiles.channels[0], hz, pair.sourceRate), gainDbAt (fromAudio.channels[0], hz, pair.sourceRate), 0.05) << hz << " Hz";
}

INSTANTIATE_TEST_SUITE_P (Rates, CliSavedSpectra,
                          testing::Values (RatePair { 48000.0, 48000.0 }, RatePair { 96000.0, 96000.0 }, RatePair { 192000.0, 192000.0 }, RatePair { 48000.0, 96000.0 },
                                           RatePair { 48000.0, 192000.0 }, RatePair { 96000.0, 44100.0 }, RatePair { 44100.0, 88200.0 }));
