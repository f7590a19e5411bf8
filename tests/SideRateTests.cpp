#include "EngineFixture.h"
#include "ProcessorFixture.h"
#include "SignalGenerators.h"

#include "engine/Regrid.h"
#include "files/SpectrumFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

using namespace Quillmatch;

namespace
{
constexpr double dipHz = 1000.0;

// Sides as a capture at rate leaves them: a flat target and a source with a
// bump at 1 kHz, so the correction dips there.
void captureDipAt (SpectrumController& engine, int rate)
{
    const auto bumpBin = dipHz * 16384.0 / rate;
    fillResponse (engine.targetResponse, 4, [] (int)
                  { return 1.0f; });
    fillResponse (engine.sourceResponse, 4, [bumpBin] (int k)
                  { return 1.0f + 3.0f * static_cast<float> (std::exp (-0.5 * std::pow ((k - bumpBin) / 6.0, 2.0))); });
    engine.targetResponse.sampleRate = rate;
    engine.sourceResponse.sampleRate = rate;
}

// A curve's mean in dB over the bins of the twelfth of an octave from lowHz,
// on its grid at a rate; nothing where the grid has no bin.
std::optional<double> meanDb (const std::vector<float>& curve, int rate, double lowHz)
{
    const auto binHz = rate / static_cast<double> (curve.size());
    double sum = 0.0;
    int bins = 0;

    for (auto k = static_cast<int> (std::ceil (lowHz / binHz)); k * binHz < lowHz * std::exp2 (1.0 / 12.0); ++k, ++bins)
        sum += 20.0 * std::log10 (curve[static_cast<size_t> (k)]);

    if (bins == 0)
        return std::nullopt;

    return sum / bins;
}

// Where the correction curve is lowest, in Hz at the host rate.
double dipOf (SpectrumController& engine)
{
    engine.refreshDeltaResponse();
    const auto rate = engine.hostSampleRate.load();
    const auto* curve = engine.deltaResponse.data();
    const auto lowest = std::min_element (curve + 100, curve + 2000) - curve;
    return static_cast<double> (lowest) * rate / 16384.0;
}
} // namespace

// Spectra captured at 44.1 kHz keep their correction at 1 kHz however they
// reach an instance running at 48 kHz, and every way gives the one curve,
// bit for bit.
TEST (SideRates, TheCorrectionKeepsItsFrequenciesAtAnotherHostRate)
{
    auto captured = makeQuietProcessor();
    captured->prepareToPlay (44100.0, 512);
    captureDipAt (captured->spectrumController, 44100);
    ASSERT_NEAR (dipOf (captured->spectrumController), dipHz, 3.0);
    const auto state = saveState (*captured);

    const auto spectrumFile = juce::File::createTempFile (".spectrum");
    ASSERT_TRUE (SpectrumFile::save (spectrumFile, 44100, SpectrumFile::valuesToSave (captured->spectrumController.sourceResponse, 1.0f)));

    const std::pair<const char*, std::function<void (MarlowickAudioProcessor&)>> ways[] = {
        { "state restored before prepareToPlay", [&] (MarlowickAudioProcessor& p)
          {
              restore (p, state);
              p.prepareToPlay (48000.0, 512);
          } },
        { "state restored after prepareToPlay", [&] (MarlowickAudioProcessor& p)
          {
              p.prepareToPlay (48000.0, 512);
              restore (p, state);
          } },
        { "host rate changed mid-session", [&] (MarlowickAudioProcessor& p)
          {
              p.prepareToPlay (44100.0, 512);
              restore (p, state);
              p.prepareToPlay (48000.0, 512);
          } },
        { "source loaded from a spectrum file", [&] (MarlowickAudioProcessor& p)
          {
              p.prepareToPlay (48000.0, 512);
              restore (p, state);
              p.spectrumController.clear (Quillmatch::Side::source);
              const auto loaded = SpectrumFile::load (spectrumFile, p.spectrumController, Quillmatch::Side::source);
              EXPECT_TRUE (loaded.loaded && loaded.rateDiffers);
          } },
    };

    std::vector<float> firstCurve;

    for (const auto& [name, bringTo48k] : ways)
    {
        auto processor = makeQuietProcessor();
        bringTo48k (*processor);
        auto& engine = processor->spectrumController;
        ASSERT_EQ (engine.hostSampleRate.load(), 48000) << name;
        EXPECT_EQ (engine.sourceResponse.sampleRate, 44100) << name;
        EXPECT_NEAR (dipOf (engine), dipHz, 3.0) << name;

        if (firstCurve.empty())
            firstCurve = engine.deltaResponse;

        EXPECT_TRUE (engine.deltaResponse == firstCurve) << name;

        // The plot draws the source on the host's grid too.
        const auto snapshot = engine.takeSnapshot();
        const auto* source = snapshot.source.magnitudes.data();
        const auto peak = std::max_element (source + 100, source + 2000) - source;
        EXPECT_NEAR (static_cast<double> (peak) * 48000.0 / 16384.0, dipHz, 3.0) << name;
    }

    spectrumFile.deleteFile();
}

// A project restored at another rate gives the correction it had, within
// 0.05 dB at every twelfth of an octave from 20 Hz to 20 kHz: the sides are
// read on the new grid at their frequencies and levels.
TEST (SideRates, AProjectRestoredAtAnotherRateKeepsItsCorrection)
{
    for (const auto& [from, to] : { std::pair { 44100, 48000 }, std::pair { 48000, 44100 }, std::pair { 48000, 96000 }, std::pair { 96000, 48000 } })
    {
        SCOPED_TRACE (juce::String (from) + " Hz to " + juce::String (to) + " Hz");
        auto original = makeQuietProcessor();
        original->prepareToPlay (from, 512);
        auto& engine = original->spectrumController;
        const auto size = analysisSizeAt (from);

        for (auto* side : { &engine.targetResponse, &engine.sourceResponse })
        {
            side->clear (size);
            side->sampleRate = from;
        }

        const auto eq = KnownEq (from);
        fillResponse (engine.targetResponse, 3, [&] (int k)
                      { return static_cast<float> (std::pow (10.0, -1.5 * std::log2 (std::max (k * from / static_cast<double> (size), 10.0) / 1000.0) / 20.0)); });
        fillResponse (engine.sourceResponse, 5, [&] (int k)
                      {
                          const auto hz = std::max (k * from / static_cast<double> (size), 10.0);
                          return static_cast<float> (std::pow (10.0, (eq.gainDb (hz) - 1.5 * std::log2 (hz / 1000.0)) / 20.0)); });
        engine.refreshDeltaResponse();
        const auto before = engine.deltaResponse;

        auto restored = makeQuietProcessor();
        restored->prepareToPlay (to, 512);
        restore (*restored, saveState (*original));
        restored->spectrumController.refreshDeltaResponse();

        for (auto low = 20.0; low < 20000.0; low *= std::exp2 (1.0 / 12.0))
        {
            const auto after = meanDb (restored->spectrumController.deltaResponse, to, low);
            const auto had = meanDb (before, from, low);

            if (after.has_value() && had.has_value())
            {
                ASSERT_NEAR (*after, *had, 0.05) << "the twelfth of an octave from " << low << " Hz";
            }
        }
    }
}

// A project moved from 48 to 44.1 kHz and back comes back bit for bit.
TEST (SideRates, AProjectMovedBetweenRatesComesBackBitExact)
{
    auto at48 = makeQuietProcessor();
    juce::Random random (9);

    for (auto* response : { &at48->spectrumController.targetResponse, &at48->spectrumController.sourceResponse })
    {
        for (auto& value : response->magnitudes)
            value = random.nextFloat();

        response->blocksProcessed = 1 + random.nextInt (50);
        response->sampleRate = 48000;
    }

    auto at44 = makeQuietProcessor();
    at44->prepareToPlay (44100.0, 512);
    restore (*at44, saveState (*at48));

    auto back = makeQuietProcessor();
    restore (*back, saveState (*at44));

    for (auto side : { &SpectrumController::targetResponse, &SpectrumController::sourceResponse })
    {
        const auto& original = at48->spectrumController.*side;
        const auto& returned = back->spectrumController.*side;
        ASSERT_EQ (returned.magnitudes.size(), original.magnitudes.size());
        EXPECT_EQ (std::memcmp (original.magnitudes.data(), returned.magnitudes.data(), sizeof (float) * original.magnitudes.size()), 0);
        EXPECT_EQ (returned.blocksProcessed, original.blocksProcessed);
        EXPECT_EQ (returned.sampleRate, 48000);
    }

    at48->spectrumController.refreshDeltaResponse();
    EXPECT_EQ (std::memcmp (at48->spectrumController.deltaResponse.data(), back->spectrumController.deltaResponse.data(), sizeof (float) * 16384), 0);
}

// A capture into a side of another rate converts the side to the host's grid
// first; a capture into an empty side takes the host rate.
TEST (SideRates, ACaptureConvertsASideOfAnotherRateBeforeAddingToIt)
{
    auto engine = makeManualEngine();
    applyParameters (*engine);
    engine->hostSampleRate.store (48000);
    captureDipAt (*engine, 44100);
    engine->clear (Quillmatch::Side::target);

    std::vector<float> window (16384);
    juce::Random random (3);
    engine->captureSource.store (true);
    engine->captureTarget.store (true);

    for (auto& sample : window)
        sample = random.nextFloat() * 2.0f - 1.0f;

    engine->analyseWindow (window.data(), -10.0f);

    EXPECT_EQ (engine->targetResponse.sampleRate, 48000);
    EXPECT_EQ (engine->targetResponse.blocksProcessed, 1);
    EXPECT_EQ (engine->sourceResponse.sampleRate, 48000);
    EXPECT_EQ (engine->sourceResponse.blocksProcessed, 5);

    const auto* source = engine->sourceResponse.magnitudes.data();
    const auto peak = std::max_element (source + 100, source + 2000) - source;
    EXPECT_NEAR (static_cast<double> (peak) * 48000.0 / 16384.0, dipHz, 3.0);
}

// A blob saved before sides carried their rate: the sides are taken at the
// host rate, as they always were, and keep following it through a save made
// before the host has set its rate.
TEST (SideRates, ABlobWithoutRatesLoadsAsBefore)
{
    juce::MemoryBlock blob;
    ASSERT_TRUE (juce::File (QUILLMATCH_FIXTURE_DIR "/state-without-rates.bin").loadFileAsData (blob));

    for (const auto hostRate : { 44100.0, 48000.0 })
    {
        auto processor = makeQuietProcessor();
        processor->prepareToPlay (hostRate, 512);
        restore (*processor, blob);
        const auto& engine = processor->spectrumController;

        EXPECT_EQ (engine.targetResponse.blocksProcessed, 12);
        EXPECT_EQ (engine.sourceResponse.blocksProcessed, 5);
        EXPECT_EQ (engine.targetResponse.sampleRate, 0);
        EXPECT_FLOAT_EQ (engine.targetResponse.magnitudes[371], 12.0f * 0.5f);
        EXPECT_FLOAT_EQ (engine.sourceResponse.magnitudes[371], 5.0f * 2.0f);
        EXPECT_FLOAT_EQ (parameter (*processor, Smooth).getValue(), 0.25f);

        // The curve is the ratio of the bins as they stand, at this host rate.
        processor->spectrumController.refreshDeltaResponse();
        EXPECT_NEAR (processor->spectrumController.deltaResponse[371], 0.25f, 0.02f);

        const auto curve = processor->spectrumController.deltaResponse;
        auto early = makeQuietProcessor();
        restore (*early, blob);
        auto reopened = makeQuietProcessor();
        restore (*reopened, saveState (*early));
        reopened->prepareToPlay (hostRate, 512);
        reopened->spectrumController.refreshDeltaResponse();
        EXPECT_EQ (reopened->spectrumController.targetResponse.sampleRate, 0);
        EXPECT_TRUE (reopened->spectrumController.deltaResponse == curve);
    }
}

// A bin at a higher rate spans more hertz and holds more of the same noise:
// a side brought to another rate keeps its power per hertz, so the same
// sound analysed at two rates needs no correction in level. A side on the
// grid of its own rate (or on the 16384-bin grid a project or file from
// before finer grids kept at a high rate) comes onto another rate's grid
// that way; on its own grid it is used as it stands, bit for bit.
TEST (SideRates, ASideAtAnotherRateKeepsItsPowerPerHertz)
{
    const struct
    {
        int from, fromSize, to;
    } rates[] = { { 44100, 16384, 48000 }, { 48000, 16384, 44100 }, { 96000, 32768, 48000 }, { 48000, 16384, 192000 }, { 8000, 16384, 768000 }, { 96000, 16384, 96000 }, { 192000, 16384, 44100 }, { 88200, 32768, 192000 }, { 192000, 65536, 96000 } };

    for (const auto& [from, fromSize, to] : rates)
    {
        SCOPED_TRACE (juce::String (from) + " Hz on " + juce::String (fromSize) + " bins to " + juce::String (to) + " Hz");
        auto response = std::make_unique<FrequencyResponse>();
        auto scratch = std::make_unique<FrequencyResponse>();
        response->clear (fromSize);
        std::fill (response->magnitudes.begin(), response->magnitudes.end(), 3.0f);
        response->blocksProcessed = 3;
        response->sampleRate = from;

        const auto& converted = onGridOf (*response, to, *scratch);
        const auto expected = 3.0 * std::sqrt (static_cast<double> (to) / from);
        const auto toSize = analysisSizeAt (to);
        const auto lastHeld = static_cast<int> (toSize / 2 * std::min (1.0, static_cast<double> (from) / to));

        ASSERT_EQ (converted.size(), toSize);

        for (int k = 0; k <= lastHeld; k += 7)
            ASSERT_NEAR (converted.magnitudes[static_cast<size_t> (k)], expected, 1.0e-5 * expected) << "bin " << k;

        EXPECT_EQ (converted.blocksProcessed, 3);
        EXPECT_EQ (converted.sampleRate, to);
        EXPECT_EQ (&onGridOf (converted, to, *response), &converted);
    }
}

// A project at a high rate keeps its sides on their finer grids, bit for
// bit. Each side's text holds it on the 16384-bin grid as well, which is all
// a version without finer grids reads (it drops the attribute it does not
// know), and all this one reads when the attribute is damaged; a project at
// 48 kHz is saved as it always was.
TEST (SideRates, AHighRateProjectKeepsItsFineGridsAndOlderReadersTheCoarseOnes)
{
    auto original = makeQuietProcessor();
    original->prepareToPlay (192000.0, 512);
    auto& engine = original->spectrumController;
    juce::Random random (12);

    for (auto [response, rate] : { std::pair { &engine.targetResponse, 192000 }, std::pair { &engine.sourceResponse, 96000 } })
    {
        response->clear (analysisSizeAt (rate));

        for (auto& value : response->magnitudes)
            value = random.nextFloat();

        response->blocksProcessed = 1 + random.nextInt (50);
        response->sampleRate = rate;
    }

    const auto blob = saveState (*original);
    const auto withFineGrids = [&] (const std::function<void (juce::XmlElement&)>& change)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));
        EXPECT_NE (xml, nullptr);

        for (auto* side : xml->getChildIterator())
            if (side->hasAttribute ("fineMagnitudes"))
                change (*side);

        juce::MemoryBlock changed;
        juce::AudioProcessor::copyXmlToBinary (*xml, changed);
        auto restored = makeQuietProcessor();
        restored->prepareToPlay (192000.0, 512);
        restore (*restored, changed);
        return restored;
    };

    const auto asSaved = withFineGrids ([] (juce::XmlElement&) {});
    const auto olderReader = withFineGrids ([] (juce::XmlElement& side)
                                            { side.removeAttribute ("fineMagnitudes"); });
    const auto damaged = withFineGrids ([] (juce::XmlElement& side)
                                        { side.setAttribute ("fineMagnitudes", side.getStringAttribute ("fineMagnitudes").dropLastCharacters (100)); });

    for (auto side : { &SpectrumController::targetResponse, &SpectrumController::sourceResponse })
    {
        const auto& saved = engine.*side;
        const auto& fine = asSaved->spectrumController.*side;
        ASSERT_EQ (fine.size(), saved.size());
        EXPECT_EQ (std::memcmp (fine.magnitudes.data(), saved.magnitudes.data(), sizeof (float) * saved.magnitudes.size()), 0);
        EXPECT_EQ (fine.blocksProcessed, saved.blocksProcessed);
        EXPECT_EQ (fine.sampleRate, saved.sampleRate);

        FrequencyResponse scratch;
        const auto& coarse = onGrid (saved, saved.sampleRate, fftSize, scratch);

        for (const auto& reader : { &olderReader, &damaged })
        {
            const auto& read = (*reader)->spectrumController.*side;
            ASSERT_EQ (read.size(), fftSize);
            EXPECT_EQ (std::memcmp (read.magnitudes.data(), coarse.magnitudes.data(), sizeof (float) * coarse.magnitudes.size()), 0);
            EXPECT_EQ (read.sampleRate, saved.sampleRate);
        }
    }

    auto at48k = makeQuietProcessor();
    at48k->prepareToPlay (48000.0, 512);
    at48k->spectrumController.targetResponse.blocksProcessed = 1;
    at48k->spectrumController.targetResponse.sampleRate = 48000;
    const auto saved48k = saveState (*at48k);
    EXPECT_FALSE (juce::String::createStringFromData (saved48k.getData(), static_cast<int> (saved48k.getSize())).contains ("fineMagnitudes"));
}
