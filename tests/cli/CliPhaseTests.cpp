#include "CliFixture.h"
#include "CliProcess.h"

#include "convolver/FftwPlanner.h"

#include <gtest/gtest.h>

#include <complex>
#include <set>

using namespace CliFixture;

namespace
{
// The lag, from -maxLag to maxLag samples, at which `delayed` best matches
// `reference`: positive when it comes later.
int bestLag (const std::vector<float>& reference, const std::vector<float>& delayed, int maxLag)
{
    constexpr int order = 19;
    constexpr int points = 1 << order;
    fftconvolver::makeFftwPlannerThreadSafe();
    const juce::dsp::FFT transform (order);
    std::vector<std::complex<float>> a (points), b (points), aSpectrum (points), bSpectrum (points), product (points), correlation (points);

    for (size_t n = 0; n < std::min (reference.size(), static_cast<size_t> (points / 2)); ++n)
        a[n] = reference[n];

    for (size_t n = 0; n < std::min (delayed.size(), static_cast<size_t> (points / 2)); ++n)
        b[n] = delayed[n];

    transform.perform (a.data(), aSpectrum.data(), false);
    transform.perform (b.data(), bSpectrum.data(), false);

    for (size_t k = 0; k < product.size(); ++k)
        product[k] = bSpectrum[k] * std::conj (aSpectrum[k]);

    transform.perform (product.data(), correlation.data(), true);
    auto best = 0;

    for (int lag = -maxLag; lag <= maxLag; ++lag)
        if (correlation[static_cast<size_t> ((lag + points) % points)].real() > correlation[static_cast<size_t> ((best + points) % points)].real())
            best = lag;

    return best;
}
} // namespace

// A linear-phase match plays no later than its source: the response's half
// length of delay is taken out, so the matched audio lines up with the
// source, sample for sample, and is as long. Its --ir is symmetric about its
// middle, and the note says which phase it has.
TEST (CliPhase, ALinearMatchLinesUpWithItsSourceAndItsResponseIsSymmetric)
{
    const ScratchFolder scratch;
    writePair (scratch, 6.0);
    const auto run = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--out", scratch.path ("out.wav"), "--ir",
                                      scratch.path ("ir.wav"), "--bits", "32f", "--phase", "linear" });
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_TRUE (run.out.contains ("linear phase")) << run.out;

    const auto source = readWav (scratch["source.wav"]);
    const auto out = readWav (scratch["out.wav"]);
    ASSERT_EQ (out.channels.size(), 2u);
    ASSERT_EQ (out.channels[0].size(), source.channels[0].size());

    for (size_t channel = 0; channel < 2; ++channel)
        EXPECT_EQ (bestLag (source.channels[channel], out.channels[channel], 8192), 0) << "channel " << channel;

    const auto response = readWav (scratch["ir.wav"]).channels.at (0);
    ASSERT_EQ (response.size(), 8192u);
    const auto middle = response.size() / 2;

    for (size_t k = 1; k < middle; ++k)
        ASSERT_EQ (response[middle + k], response[middle - k]) << k;

    const auto largest = std::max_element (response.begin(), response.end(), [] (float a, float b)
                                           { return std::abs (a) < std::abs (b); });
    EXPECT_EQ (static_cast<size_t> (largest - response.begin()), middle);
}

// Under --phase linear the exports that carry a response carry the linear
// one (a convolver configuration's response is symmetric), and a parametric
// export says it stays minimum phase, as biquads are.
TEST (CliPhase, TheExportsCarryTheLinearResponseAndTheBandsSayTheyAreMinimumPhase)
{
    const ScratchFolder scratch;
    writePair (scratch, 4.0);
    const auto run = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--export", scratch.path ("room.ir.pipewire.conf"),
                                      "--export", scratch.path ("room.apo.txt"), "--bits", "32f", "--phase", "linear" });
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_TRUE (run.out.contains ("minimum phase, as biquads are")) << run.out;

    const auto response = readWav (scratch["room.ir.pipewire.wav"]).channels.at (0);
    ASSERT_GT (response.size(), 2u);
    const auto middle = response.size() / 2;

    for (size_t k = 1; k < middle; ++k)
        ASSERT_EQ (response[middle + k], response[middle - k]) << k;
}

// However long the source, against the render's own blocks (262144 samples)
// and the delay taken out (4096 at 48 kHz), a linear match of impulses is
// the --ir response centred on each of them, sample for sample, and as long
// as the source.
TEST (CliPhase, ALinearMatchIsTheResponseCentredOnEveryImpulseWhateverTheLength)
{
    const ScratchFolder scratch;
    writePair (scratch, 3.0);
    const auto spectra = runQuillmatch ({ "match", "--target", scratch.path ("target.wav"), "--source", scratch.path ("source.wav"), "--save-target-spectrum",
                                          scratch.path ("target.spectrum"), "--save-source-spectrum", scratch.path ("source.spectrum") });
    ASSERT_EQ (spectra.exitCode, 0) << spectra.err;
    constexpr int block = 262144;
    constexpr int delay = 4096;

    for (const auto length : { 1, delay - 1, delay, delay + 1, block - delay, block - delay + 1, block - 1, block, block + 1, 2 * block })
    {
        SCOPED_TRACE (testing::Message() << length << " samples");
        std::vector<float> impulses (static_cast<size_t> (length), 0.0f);
        const std::vector<int> places { 0, length / 2, length - 1 };

        for (const auto place : places)
            impulses[static_cast<size_t> (place)] = 0.25f;

        writeWav (scratch["impulses.wav"], { impulses }, rate, 32);
        const auto run = runQuillmatch ({ "match", "--target-spectrum", scratch.path ("target.spectrum"), "--source-spectrum", scratch.path ("source.spectrum"), "--source",
                                          scratch.path ("impulses.wav"), "--out", scratch.path ("out.wav"), "--ir", scratch.path ("ir.wav"), "--bits", "32f", "--phase",
                                          "linear" });
        ASSERT_EQ (run.exitCode, 0) << run.err;

        const auto out = readWav (scratch["out.wav"]).channels.at (0);
        const auto response = readWav (scratch["ir.wav"]).channels.at (0);
        ASSERT_EQ (out.size(), static_cast<size_t> (length));
        ASSERT_EQ (response.size(), static_cast<size_t> (2 * delay));
        auto worst = 0.0;

        for (int n = 0; n < length; ++n)
        {
            auto expected = 0.0;

            for (const auto place : std::set<int> (places.begin(), places.end()))
                if (const auto tap = n - place + delay; tap >= 0 && tap < 2 * delay)
                    expected += 0.25 * response[static_cast<size_t> (tap)];

            worst = std::max (worst, std::abs (out[static_cast<size_t> (n)] - expected));
        }

        EXPECT_LT (worst, 1e-6);
    }
}
