#include "ProcessorFixture.h"

#include "engine/ParameterTables.h"
#include "files/SpectrumFile.h"
#include "plugin/StateBlob.h"
#include "settings/PluginPaths.h"
#include "settings/PluginSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace Quillmatch;

// Files written by this version, kept as bytes: every field must read back
// from them, so a renamed attribute or key (which a round trip would not
// notice) shows here, as it would in every project already saved.
namespace
{
juce::File fixture (const char* name)
{
    return juce::File (QUILLMATCH_FIXTURE_DIR).getChildFile (name);
}

// The bins the fixtures were written with.
float targetAverageAt (int k) { return 0.5f + 0.001f * static_cast<float> (k); }
float sourceAverageAt (int k) { return 2.0f - 0.0001f * static_cast<float> (k); }
} // namespace

TEST (StoredForms, AProjectStateReadsBackEveryField)
{
    juce::MemoryBlock blob;
    ASSERT_TRUE (fixture ("state-v2.bin").loadFileAsData (blob));
    auto processor = makeQuietProcessor();
    processor->prepareToPlay (48000.0, 512);

    // A parameter added after the blob was written takes its default, not
    // what the instance had.
    setParameter (*processor, TargetInput, 1.0f);
    setParameter (*processor, Follow, 0.5f);
    setParameter (*processor, Matching, 0.5f);
    setParameter (*processor, BandEdge, 1.0f);
    setParameter (*processor, Phase, 1.0f);
    setParameter (*processor, MaxBoost, 0.25f);
    setParameter (*processor, MaxCut, 0.25f);
    setParameter (*processor, LevelMatch, 1.0f);
    setParameter (*processor, HearReference, 1.0f);
    restore (*processor, blob);

    const std::pair<int, float> parameters[] = { { Smooth, 0.25f }, { Lows, 0.3f }, { Highs, 0.6f }, { Amount, 0.8f }, { IrLength, 0.6f }, { Samplerate, 0.0f }, { OutputLevel, 1.0f }, { StereoIn, 0.0f }, { GainTarget, 0.55f }, { GainSource, 0.4625f }, { Audition, 0.0f }, { Live, 0.0f }, { TargetInput, 0.0f }, { Follow, 0.0f }, { Matching, 0.0f }, { BandEdge, 0.0f }, { Phase, 0.0f }, { MaxBoost, 1.0f }, { MaxCut, 1.0f }, { LevelMatch, 0.0f }, { HearReference, 0.0f } };

    for (const auto& [index, value] : parameters)
        EXPECT_NEAR (parameter (*processor, index).getValue(), value, 1e-6f) << Quillmatch::ParameterIds[index];

    const auto& engine = processor->spectrumController;
    EXPECT_EQ (engine.targetResponse.blocksProcessed, 7);
    EXPECT_EQ (engine.targetResponse.sampleRate, 44100);
    EXPECT_EQ (engine.sourceResponse.blocksProcessed, 3);
    EXPECT_EQ (engine.sourceResponse.sampleRate, 96000);

    for (const auto k : { 0, 1, 371, 8191, 8192 })
    {
        EXPECT_FLOAT_EQ (engine.targetResponse.magnitudes[static_cast<size_t> (k)], 7.0f * targetAverageAt (k)) << k;
        EXPECT_FLOAT_EQ (engine.sourceResponse.magnitudes[static_cast<size_t> (k)], 3.0f * sourceAverageAt (k)) << k;
        EXPECT_EQ (engine.targetResponse.magnitudes[static_cast<size_t> (16384 - std::max (k, 1))], engine.targetResponse.magnitudes[static_cast<size_t> (std::max (k, 1))]);
    }

    // Saved again, the blob is the one read, with the added parameters
    // listed at their defaults.
    const auto resaved = saveState (*processor);
    const auto read = juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));
    auto written = juce::AudioProcessor::getXmlFromBinary (resaved.getData(), static_cast<int> (resaved.getSize()));
    ASSERT_NE (read, nullptr);
    ASSERT_NE (written, nullptr);
    for (const auto index : { TargetInput, Follow, Matching, BandEdge, Phase, MaxBoost, MaxCut, LevelMatch, HearReference })
    {
        auto* added = written->getChildByAttribute ("id", Quillmatch::ParameterIds[index]);
        ASSERT_NE (added, nullptr) << Quillmatch::ParameterIds[index];
        EXPECT_EQ (added->getDoubleAttribute ("value", -1.0), parameter (*processor, index).getDefaultValue()) << Quillmatch::ParameterIds[index];
        written->removeChildElement (added, true);
    }

    EXPECT_TRUE (written->isEquivalentTo (read.get(), false));
    EXPECT_EQ (written->toString(), read->toString());
}

TEST (StoredForms, ASpectrumFileReadsBackItsRateAndValues)
{
    auto processor = makeQuietProcessor();
    processor->prepareToPlay (44100.0, 512);
    auto& engine = processor->spectrumController;
    const auto loaded = SpectrumFile::load (fixture ("spectrum-44100.spectrum"), engine, Quillmatch::Side::target);

    ASSERT_TRUE (loaded.loaded);
    EXPECT_FALSE (loaded.rateDiffers);
    EXPECT_EQ (loaded.fileRate, 44100);
    EXPECT_EQ (engine.targetResponse.sampleRate, 44100);
    EXPECT_EQ (engine.targetResponse.blocksProcessed, 1);

    for (const auto k : { 0, 1, 2, 1000, 8191 })
        EXPECT_FLOAT_EQ (engine.targetResponse.magnitudes[static_cast<size_t> (k)], 0.25f + 0.0005f * static_cast<float> (k)) << k;
}

TEST (StoredForms, ASettingsFileReadsBackEveryKey)
{
    const juce::File settings (PluginPaths::getSettingsFile());
    juce::File (PluginPaths::getManufacturerDir()).deleteRecursively();
    PluginPaths::EnsureDirs();
    ASSERT_TRUE (fixture ("settings.json").copyFileTo (settings));
    PluginSettings::settings = {};

    PluginSettings::Load();

    EXPECT_EQ (PluginSettings::settings.pluginWidth, 1234);
    EXPECT_EQ (PluginSettings::settings.irSavePath, "/home/engineer/Impulses");
    EXPECT_EQ (PluginSettings::settings.spectrumSavePath, "/home/engineer/Spectra");
    EXPECT_EQ (PluginSettings::settings.audioFilePath, "/home/engineer/Mixes");
    juce::File (PluginPaths::getManufacturerDir()).deleteRecursively();
}

// A blob whose declared length runs past the bytes the host gave, with
// readable memory after them that completes the text: only the bytes given
// are read, so the cut text does not parse.
TEST (StoredForms, ABlobIsReadOnlyAsFarAsTheHostGaveIt)
{
    juce::MemoryBlock whole;
    ASSERT_TRUE (fixture ("state-v2.bin").loadFileAsData (whole));
    const auto* bytes = static_cast<const char*> (whole.getData());
    const char closing[] = "</Quillmatch>";
    const auto* end = std::search (bytes, bytes + whole.getSize(), closing, closing + std::strlen (closing));
    ASSERT_NE (end, bytes + whole.getSize());

    ASSERT_NE (parseStateBlob (whole.getData(), static_cast<int> (whole.getSize())), nullptr);

    // Given up to the middle of the closing tag, then the whole tag.
    const auto cut = static_cast<int> (end - bytes) + 5;
    EXPECT_EQ (parseStateBlob (whole.getData(), cut), nullptr);
    EXPECT_NE (parseStateBlob (whole.getData(), static_cast<int> (end - bytes) + static_cast<int> (std::strlen (closing))), nullptr);

    auto processor = makeQuietProcessor();
    setParameter (*processor, Smooth, 0.9f);
    processor->setStateInformation (whole.getData(), cut);
    EXPECT_NEAR (parameter (*processor, Smooth).getValue(), 0.9f, 1e-6f);
    EXPECT_EQ (processor->spectrumController.targetResponse.blocksProcessed, 0);
}
