#include "engine/SpectrumController.h"
#include "engine/Transforms.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Quillmatch;

namespace
{
std::unique_ptr<SpectrumController> makeManualEngine()
{
    return std::make_unique<SpectrumController> (false);
}
} // namespace

TEST (Transforms, UnitImpulseIsFlatAndOddLengthsAreRefused)
{
    std::vector<std::complex<float>> impulse (16384);
    impulse[0] = 1.0f;
    const auto spectrum = Quillmatch::fft (impulse);

    ASSERT_EQ (spectrum.size(), 16384u);
    for (const auto& bin : spectrum)
    {
        ASSERT_EQ (bin.real(), 1.0f);
        ASSERT_EQ (bin.imag(), 0.0f);
    }

    EXPECT_TRUE (Quillmatch::fft (std::vector<std::complex<float>> (100)).empty());
    EXPECT_TRUE (Quillmatch::fft (std::vector<std::complex<float>> (32)).empty());
    EXPECT_TRUE (Quillmatch::fft (std::vector<std::complex<float>> (131072)).empty());
    EXPECT_EQ (Quillmatch::fft (std::vector<std::complex<float>> (64)).size(), 64u);
    EXPECT_EQ (Quillmatch::toMagnitude ({ { 3.0f, 4.0f } }), std::vector<float> { 5.0f });
}

TEST (Transforms, ForwardTransformMatchesADoublePrecisionDft)
{
    constexpr int size = 256;
    std::vector<std::complex<float>> values (size);
    juce::Random random (11);

    for (auto& v : values)
        v = { random.nextFloat() - 0.5f, random.nextFloat() - 0.5f };

    const auto spectrum = Quillmatch::fft (values);

    for (int k = 0; k < size; ++k)
    {
        std::complex<double> sum;

        for (int n = 0; n < size; ++n)
            sum += std::complex<double> (values[n]) * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * k * n / size);

        ASSERT_NEAR (spectrum[k].real(), sum.real(), 1e-4);
        ASSERT_NEAR (spectrum[k].imag(), sum.imag(), 1e-4);
    }
}

TEST (SpectrumController, StartsWithTheSettingsOfAllZeroParameters)
{
    auto engine = makeManualEngine();

    EXPECT_EQ (engine->smoothing.load(), 0.0f);
    EXPECT_EQ (engine->lowCutHz.load(), 20.0f);
    EXPECT_EQ (engine->highCutHz.load(), 2000.0f);
    EXPECT_EQ (engine->amount.load(), 0.0f);
    EXPECT_EQ (engine->irLength.load(), 1024);
    EXPECT_EQ (engine->irSampleRate.load(), 44100);
    EXPECT_FALSE (engine->normalizeOutput.load() || engine->stereoIn.load() || engine->audition.load() || engine->live.load());
    EXPECT_NEAR (engine->gainTarget.load(), 0.001f, 1e-9f);
    EXPECT_NEAR (engine->gainSource.load(), 0.001f, 1e-9f);
    EXPECT_TRUE (engine->needsRecompute.load());
    EXPECT_EQ (engine->updateCounter.load(), 2);
    EXPECT_EQ (engine->hostSampleRate.load(), 48000);
    EXPECT_EQ (engine->liveIrLength(), 8192);
    EXPECT_EQ (engine->targetResponse.blocksProcessed, 0);
    EXPECT_EQ (engine->sourceGateDb, -90.0f);
    EXPECT_FALSE (engine->deltaValid.load());
}

TEST (SpectrumController, ReapplyAllParamsLeavesTheCaptureFlagsAlone)
{
    auto engine = makeManualEngine();
    engine->captureTarget.store (true);
    engine->paramValues[Live].store (1.0f);
    engine->live.store (true);

    std::vector<float> window (SpectrumController::fftSize, 0.1f);
    engine->analyseWindow (window.data(), -20.0f);
    ASSERT_EQ (engine->copyLiveFrames().size(), 1u);
    engine->captureWritePos.store (777);

    engine->ReapplyAllParams();

    EXPECT_TRUE (engine->copyLiveFrames().empty());
    EXPECT_EQ (engine->captureWritePos.load(), 0);
    EXPECT_TRUE (engine->live.load());
    EXPECT_TRUE (engine->captureTarget.load());
    EXPECT_FALSE (engine->captureSource.load());
}

TEST (ConvolverExchange, APairIsFreedByThePublisherOnlyWhenTheAudioThreadNeverClaimedItOrHandedItBack)
{
    ConvolverExchange exchange;
    const auto makePair = [] (float gain)
    { return makeConvolverPair ({ gain }); };
    const auto gainOf = [] (ConvolverPair& pair)
    {
        float in[4] = { 0, 0, 0, 1 }, out[4] {};
        pair.leftConvolver.process (in, out, 4);
        return out[3];
    };

    EXPECT_EQ (exchange.take(), nullptr);
    exchange.publish (makePair (0.5f));
    EXPECT_TRUE (exchange.hasPending());

    // Claimed: it stays the audio thread's while newer pairs come and go.
    std::unique_ptr<ConvolverPair> held (exchange.take());
    ASSERT_NE (held, nullptr);
    EXPECT_FALSE (exchange.hasPending());
    exchange.publish (makePair (0.25f));
    exchange.publish (makePair (0.125f));
    exchange.freeRetired();
    EXPECT_FLOAT_EQ (gainOf (*held), 0.5f);

    // Only the newest of the unclaimed ones is left to claim.
    std::unique_ptr<ConvolverPair> newest (exchange.take());
    ASSERT_NE (newest, nullptr);
    EXPECT_FLOAT_EQ (gainOf (*newest), 0.125f);
    EXPECT_EQ (exchange.take(), nullptr);

    // Handed back, it waits for the publishing side to free it.
    const auto room = exchange.retireRoom();
    exchange.retire (held.release());
    EXPECT_EQ (exchange.retireRoom(), room - 1);
    EXPECT_EQ (exchange.retiredCount(), 1);
    exchange.freeRetired();
    EXPECT_EQ (exchange.retiredCount(), 0);
    EXPECT_EQ (exchange.retireRoom(), room);

    EXPECT_FALSE (exchange.takePrimeRequest());
    exchange.requestPrimedPair();
    EXPECT_TRUE (exchange.takePrimeRequest());
    EXPECT_FALSE (exchange.takePrimeRequest());
}
