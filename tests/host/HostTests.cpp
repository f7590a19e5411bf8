#include "../TemporaryHome.h"
#include "HostProject.h"
#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
class HostedBundle : public testing::TestWithParam<HostedFormat>
{
};

std::string formatName (const testing::TestParamInfo<HostedFormat>& info)
{
    return info.param.name;
}

struct ExpectedParameter
{
    const char* name;
    float defaultValue;
    const char* defaultText;
};

// LV2 carries parameter changes between host and plug-in inside process
// calls, so hosts run a few blocks for them to arrive.
void runBlocks (juce::AudioPluginInstance& plugin, int count)
{
    plugin.enableAllBuses();
    plugin.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (std::max (2, plugin.getTotalNumOutputChannels()), 512);
    juce::MidiBuffer midi;

    for (int i = 0; i < count; ++i)
    {
        buffer.clear();
        plugin.processBlock (buffer, midi);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
}

const ExpectedParameter expectedParameters[] = {
    { "Smooth", 0.0f, "0%" },
    { "Lows", 0.0f, "Disabled" },
    { "Highs", 1.0f, "Disabled" },
    { "Amount", 1.0f, "100%" },
    { "IR Length", 1.0f, "8192" },
    { "Samplerate", 0.35f, "48000" },
    { "Output Level", 0.0f, "Unity" },
    { "Stereo In", 1.0f, "Stereo" },
    { "Gain Target", 0.5f, "0.0dB" },
    { "Gain Source", 0.5f, "0.0dB" },
    { "Audition", 0.0f, "Disabled" },
    { "Live FFT", 0.0f, "Disabled" },
};
} // namespace

TEST_P (HostedBundle, ScansAsOneStereoEffectByOstrelAudio)
{
    const auto found = scanBundle (GetParam());
    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0]->name, "Quillmatch");
    EXPECT_EQ (found[0]->manufacturerName, "Ostrel Audio");
    EXPECT_FALSE (found[0]->isInstrument);
}

TEST_P (HostedBundle, ExposesTheTwelveParametersWithTheirDefaultsAndTexts)
{
    auto plugin = instantiate (GetParam(), 48000.0, 512);
    ASSERT_NE (plugin, nullptr);

    for (const auto& expected : expectedParameters)
    {
        SCOPED_TRACE (expected.name);
        auto* parameter = findParameter (*plugin, expected.name);
        ASSERT_NE (parameter, nullptr);
        EXPECT_NEAR (parameter->getDefaultValue(), expected.defaultValue, 1e-4f);
        EXPECT_NEAR (parameter->getValue(), expected.defaultValue, 1e-4f);
        EXPECT_TRUE (parameter->isAutomatable());

        // LV2 carries no value-to-text function to the host; VST3 does.
        if (juce::String (GetParam().name) == "VST3")
            EXPECT_EQ (parameter->getText (parameter->getValue(), 100), expected.defaultText);
    }

    if (juce::String (GetParam().name) == "VST3")
        EXPECT_EQ (findParameter (*plugin, "Lows")->getText (0.5f, 100), "109Hz");
}

TEST_P (HostedBundle, PassesAudioUnchangedWhileIdleWithZeroLatency)
{
    auto plugin = instantiate (GetParam(), 48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    plugin->enableAllBuses();
    plugin->prepareToPlay (48000.0, 512);
    EXPECT_EQ (plugin->getLatencySamples(), 0);

    juce::AudioBuffer<float> buffer (std::max (2, plugin->getTotalNumOutputChannels()), 512);
    juce::MidiBuffer midi;

    for (int block = 0; block < 20; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, 0.5f * std::sin (static_cast<float> (block * 512 + i) * 0.05f + static_cast<float> (c)));

        plugin->processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                ASSERT_FLOAT_EQ (buffer.getSample (c, i), 0.5f * std::sin (static_cast<float> (block * 512 + i) * 0.05f + static_cast<float> (c)));
    }

    plugin->releaseResources();
}

TEST_P (HostedBundle, RestoresItsParametersFromSavedState)
{
    auto first = instantiate (GetParam(), 48000.0, 512);
    ASSERT_NE (first, nullptr);
    findParameter (*first, "Smooth")->setValueNotifyingHost (0.35f);
    findParameter (*first, "Gain Target")->setValueNotifyingHost (0.75f);
    runBlocks (*first, 4);

    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 2u * 87384u);

    auto second = instantiate (GetParam(), 48000.0, 512);
    ASSERT_NE (second, nullptr);
    second->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    runBlocks (*second, 4);

    EXPECT_NEAR (findParameter (*second, "Smooth")->getValue(), 0.35f, 1e-4f);
    EXPECT_NEAR (findParameter (*second, "Gain Target")->getValue(), 0.75f, 1e-4f);
    if (juce::String (GetParam().name) == "VST3")
        EXPECT_EQ (findParameter (*second, "Gain Target")->getCurrentValueAsText(), "30.0dB");
}

namespace
{
// A project state as the plug-in writes it: the parameters, a target spectrum
// twice the source's (a flat +6 dB correction) and Audition on.
juce::MemoryBlock projectWithMatch()
{
    // Averages: 4 / 4 for the target against 1 / 2 for the source.
    std::vector<float> target (16384, 4.0f), source (16384, 1.0f);
    juce::String xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Quillmatch>"
                       "<PARAM id=\"Audition\" value=\"1.0\"/><PARAM id=\"Smooth\" value=\"0.25\"/>"
                       "<TargetFrequencyResponse blocksProcessed=\"4\">"
                       + juce::Base64::toBase64 (target.data(), 65536) + "</TargetFrequencyResponse>"
                       + "<SourceFrequencyResponse blocksProcessed=\"2\">" + juce::Base64::toBase64 (source.data(), 65536)
                       + "</SourceFrequencyResponse></Quillmatch>";

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), block);
    return block;
}

// The plug-in's own state inside what the host saved.
std::unique_ptr<juce::XmlElement> stateXml (const char* formatName, juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);
    const auto blob = pluginBlobFrom (formatName, block);
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));
}
} // namespace

TEST_P (HostedBundle, AReopenedProjectPlaysTheCorrectedSoundAndSavesItBack)
{
    auto plugin = instantiate (GetParam(), 48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    const auto project = hostProjectFor (GetParam().name, projectWithMatch(), *plugin);
    ASSERT_FALSE (project.isEmpty());
    plugin->setStateInformation (project.getData(), static_cast<int> (project.getSize()));

    // The worker builds the correction within a few of its 10 ms turns, and
    // it fades in over 10 ms: a block is fully corrected once the smallest
    // gain in it is the correction's.
    plugin->enableAllBuses();
    plugin->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (std::max (2, plugin->getTotalNumOutputChannels()), 512);
    juce::MidiBuffer midi;
    const auto sine = [] (int n)
    { return 0.25f * std::sin (2.0f * juce::MathConstants<float>::pi * 1000.0f * static_cast<float> (n) / 48000.0f); };
    auto gain = 0.0f;
    auto block = 0;

    for (; block < 400 && std::abs (gain - 2.0f) > 0.05f; ++block)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, sine (block * 512 + i));

        plugin->processBlock (buffer, midi);
        gain = std::min (buffer.getMagnitude (0, 0, 24), buffer.getMagnitude (0, 488, 24)) / 0.25f;
        juce::Thread::sleep (2);
    }

    EXPECT_NEAR (gain, 2.0f, 0.05f);

    // No added latency: the corrected sine stays in phase with the input.
    const auto lastBlock = block - 1;
    for (int i = 0; i < 512; ++i)
        ASSERT_NEAR (buffer.getSample (0, i), 2.0f * sine (lastBlock * 512 + i), 0.02f) << i;

    const auto saved = stateXml (GetParam().name, *plugin);
    ASSERT_NE (saved, nullptr);
    juce::MemoryBlock savedBlock;
    plugin->getStateInformation (savedBlock);

    auto reopened = instantiate (GetParam(), 48000.0, 512);
    ASSERT_NE (reopened, nullptr);
    reopened->setStateInformation (savedBlock.getData(), static_cast<int> (savedBlock.getSize()));
    runBlocks (*reopened, 4);
    const auto restored = stateXml (GetParam().name, *reopened);
    ASSERT_NE (restored, nullptr);

    for (auto* tag : { "TargetFrequencyResponse", "SourceFrequencyResponse" })
    {
        SCOPED_TRACE (tag);
        auto* before = saved->getChildByName (tag);
        auto* after = restored->getChildByName (tag);
        ASSERT_NE (before, nullptr);
        ASSERT_NE (after, nullptr);
        EXPECT_EQ (after->getAllSubText(), before->getAllSubText());
        EXPECT_EQ (after->getStringAttribute ("blocksProcessed"), before->getStringAttribute ("blocksProcessed"));
    }

    EXPECT_EQ (saved->getChildByName ("TargetFrequencyResponse")->getStringAttribute ("blocksProcessed"), "4");

    for (auto* parameter : saved->getChildWithTagNameIterator ("PARAM"))
    {
        const auto id = parameter->getStringAttribute ("id");
        auto* match = restored->getChildByAttribute ("id", id);
        ASSERT_NE (match, nullptr) << id;
        EXPECT_EQ (match->getStringAttribute ("value"), parameter->getStringAttribute ("value")) << id;
    }
}

TEST_P (HostedBundle, OpensAndClosesItsEditorWhileAudioRuns)
{
    auto plugin = instantiate (GetParam(), 48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());
    plugin->enableAllBuses();
    plugin->prepareToPlay (48000.0, 512);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> finite { true };

    std::thread audio ([&]
                       {
        juce::AudioBuffer<float> buffer (std::max (2, plugin->getTotalNumOutputChannels()), 512);
        juce::MidiBuffer midi;

        while (running.load())
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (c, i, 0.1f * std::sin (static_cast<float> (i) * 0.05f));

            plugin->processBlock (buffer, midi);

            if (! std::isfinite (buffer.getMagnitude (0, 512)))
                finite.store (false);

            blocks.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        } });

    for (int round = 0; round < 2; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (600);

        // The window opens at the design proportions, at least at the
        // smallest width the display allows.
        EXPECT_GE (editor->getWidth(), 600);
        EXPECT_NEAR (static_cast<double> (editor->getWidth()) / editor->getHeight(), 1400.0 / 760.0, 0.02);

        plugin->editorBeingDeleted (editor.get());
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    }

    running.store (false);
    audio.join();
    plugin->releaseResources();

    EXPECT_GT (blocks.load(), 20);
    EXPECT_TRUE (finite.load());
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedBundle, testing::ValuesIn (hostedFormats), formatName);

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const TemporaryHome home;
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
