#include "HostedPlugin.h"
#include "../TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>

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
    { "Smooth", 0.0f, "0%" },          { "Lows", 0.0f, "Disabled" },      { "Highs", 1.0f, "Disabled" },
    { "Amount", 1.0f, "100%" },        { "IR Length", 1.0f, "8192" },     { "Samplerate", 0.35f, "48000" },
    { "Output Level", 0.0f, "Unity" }, { "Stereo In", 1.0f, "Stereo" },   { "Gain Target", 0.5f, "0.0dB" },
    { "Gain Source", 0.5f, "0.0dB" },  { "Audition", 0.0f, "Disabled" },  { "Live FFT", 0.0f, "Disabled" },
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

INSTANTIATE_TEST_SUITE_P (Formats, HostedBundle, testing::ValuesIn (hostedFormats), formatName);

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const TemporaryHome home;
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
