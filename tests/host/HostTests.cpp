#include "../TemporaryHome.h"
#include "HostProject.h"
#include "HostedPlugin.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace
{
class HostedBundle : public testing::TestWithParam<HostedFormat>
{
};

std::string formatName (const testing::TestParamInfo<HostedFormat>& info)
{
    return info.param.name;
}

// A plug-in of someone else's, placed in the private home's LV2 folder.
constexpr auto foreignLv2Uri = "http://example.org/foreign-plugin";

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
    juce::AudioBuffer<float> buffer (bufferChannels (plugin), 512);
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
    { "Target Input", 0.0f, "Main" },
    { "Follow", 0.0f, "Disabled" },
    { "Phase", 0.0f, "Minimum" },
};
} // namespace

TEST_P (HostedBundle, ScansAsOneStereoEffectByOstrelAudio)
{
    // Other plug-ins are in sight (the LV2 host sees the machine's too), and
    // the build's is the one chosen.
    if (juce::String (GetParam().name) == "LV2")
    {
        const auto known = scanIdentifiers (GetParam());
        EXPECT_TRUE (known.contains (foreignLv2Uri)) << known.joinIntoString (", ");
        EXPECT_TRUE (known.contains (GetParam().identifier));
    }

    const auto found = scanBundle (GetParam());
    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0]->name, "Quillmatch");
    EXPECT_EQ (found[0]->manufacturerName, "Ostrel Audio");
    EXPECT_FALSE (found[0]->isInstrument);
}

TEST_P (HostedBundle, ExposesItsParametersWithTheirDefaultsAndTexts)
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

// Idle, the output is the main input, whatever plays on the sidechain and
// whether the host connected it (an LV2 host always does).
TEST_P (HostedBundle, PassesAudioUnchangedWhileIdleWithZeroLatency)
{
    const auto isLv2 = juce::String (GetParam().name) == "LV2";

    for (const auto withSidechain : { true, false })
    {
        SCOPED_TRACE (withSidechain ? "sidechain connected" : "sidechain off");
        auto plugin = instantiate (GetParam(), 48000.0, 512);
        ASSERT_NE (plugin, nullptr);
        ASSERT_EQ (plugin->getBusCount (true), 2);

        if (withSidechain)
            plugin->enableAllBuses();
        else
            plugin->disableNonMainBuses();

        ASSERT_EQ (plugin->getChannelCountOfBus (true, 1), withSidechain || isLv2 ? 2 : 0);
        auto* targetInput = findParameter (*plugin, "Target Input");
        ASSERT_NE (targetInput, nullptr);
        targetInput->setValueNotifyingHost (1.0f);
        plugin->prepareToPlay (48000.0, 512);
        EXPECT_EQ (plugin->getLatencySamples(), 0);

        juce::AudioBuffer<float> buffer (bufferChannels (*plugin), 512);
        juce::MidiBuffer midi;
        const auto mainSample = [] (int block, int c, int i)
        { return 0.5f * std::sin (static_cast<float> (block * 512 + i) * 0.05f + static_cast<float> (c)); };

        for (int block = 0; block < 20; ++block)
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (c, i, c < 2 ? mainSample (block, c, i) : 0.9f * std::sin (static_cast<float> (i) * 0.3f));

            plugin->processBlock (buffer, midi);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    ASSERT_FLOAT_EQ (buffer.getSample (c, i), mainSample (block, c, i)) << "channel " << c << ", sample " << i;
        }

        plugin->releaseResources();
    }
}

// Switched to Linear, the plug-in tells the host its latency (half the live
// response: 4096 samples at 48 kHz), and what it passes comes out exactly
// that late; back in Minimum it tells 0 again and delays nothing.
TEST_P (HostedBundle, TellsTheHostTheLatencyOfItsPhaseAndDelaysByIt)
{
    auto plugin = instantiate (GetParam(), 48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    plugin->enableAllBuses();
    auto* phase = findParameter (*plugin, "Phase");
    ASSERT_NE (phase, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (bufferChannels (*plugin), 512);
    juce::MidiBuffer midi;
    constexpr int impulseAt = 100;

    for (const auto& [value, latency] : { std::pair { 1.0f, 4096 }, std::pair { 0.0f, 0 } })
    {
        SCOPED_TRACE (latency);
        phase->setValueNotifyingHost (value);

        // An LV2 plug-in hears of the change with a block, and the host of
        // its latency after one; a change that comes in off the plug-in's
        // message thread is told on its next check. The output realigns
        // meanwhile.
        for (int block = 0; block < 400 && (block < 50 || plugin->getLatencySamples() != latency); ++block)
        {
            buffer.clear();
            plugin->processBlock (buffer, midi);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        EXPECT_EQ (plugin->getLatencySamples(), latency);

        std::vector<float> heard;

        for (int block = 0; block < 12; ++block)
        {
            buffer.clear();

            if (block == 0)
                for (int c = 0; c < 2; ++c)
                    buffer.setSample (c, impulseAt, 1.0f);

            plugin->processBlock (buffer, midi);
            heard.insert (heard.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
        }

        const auto loud = std::find_if (heard.begin(), heard.end(), [] (float x)
                                        { return x != 0.0f; });
        ASSERT_NE (loud, heard.end());
        EXPECT_EQ (loud - heard.begin() - impulseAt, plugin->getLatencySamples());
        EXPECT_EQ (*loud, 1.0f);
        EXPECT_TRUE (std::all_of (loud + 1, heard.end(), [] (float x)
                                  { return x == 0.0f; }));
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

// The plug-in at 48 kHz with that project restored, as a host reopening it.
std::unique_ptr<juce::AudioPluginInstance> instantiateWithMatch (const HostedFormat& format)
{
    auto plugin = instantiate (format, 48000.0, 512);

    if (plugin == nullptr)
        return nullptr;

    const auto project = hostProjectFor (format.name, projectWithMatch(), *plugin);

    if (project.isEmpty())
    {
        ADD_FAILURE() << "no host project for " << format.name;
        return nullptr;
    }

    plugin->setStateInformation (project.getData(), static_cast<int> (project.getSize()));
    return plugin;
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
    auto plugin = instantiateWithMatch (GetParam());
    ASSERT_NE (plugin, nullptr);

    // The worker builds the correction within a few of its 10 ms turns, and
    // it fades in over 10 ms: a block is fully corrected once the smallest
    // gain in it is the correction's.
    plugin->enableAllBuses();
    plugin->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (bufferChannels (*plugin), 512);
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

// A host that runs real-time blocks as fast as it can (a batch host that
// leaves free-wheeling off): the reopened project is heard corrected from
// its first block, and stays so however far the audio runs ahead of the
// worker.
TEST_P (HostedBundle, AReopenedProjectDrivenFasterThanRealTimeIsCorrectedFromItsFirstBlock)
{
    auto plugin = instantiateWithMatch (GetParam());
    ASSERT_NE (plugin, nullptr);
    plugin->enableAllBuses();
    plugin->prepareToPlay (48000.0, 512);
    ASSERT_FALSE (plugin->isNonRealtime());

    juce::AudioBuffer<float> buffer (bufferChannels (*plugin), 512);
    juce::MidiBuffer midi;
    const auto sine = [] (int n)
    { return 0.25f * std::sin (2.0f * juce::MathConstants<float>::pi * 1000.0f * static_cast<float> (n) / 48000.0f); };

    // 20 s of audio, played in well under a second.
    for (int block = 0; block < 1875; ++block)
    {
        buffer.clear();

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, sine (block * 512 + i));

        plugin->processBlock (buffer, midi);
        const auto gain = std::min (buffer.getMagnitude (0, 0, 24), buffer.getMagnitude (0, 488, 24)) / 0.25f;
        ASSERT_NEAR (gain, 2.0f, 0.05f) << "block " << block;
    }
}

// The audio thread of a host: no block makes the plug-in allocate or free,
// whatever the format's wrapper around it, while the correction plays, the
// sidechain is connected and a parameter moves. What the host's own code
// calls for is not counted (it may allocate); what the plug-in's binary or
// the system's libraries do for it is.
TEST_P (HostedBundle, ItNeitherAllocatesNorFreesOnTheAudioThread)
{
    if (! allocationCounter::seesEverything())
        GTEST_SKIP() << "a sanitizer's allocator is not counted";

    auto plugin = instantiateWithMatch (GetParam());
    ASSERT_NE (plugin, nullptr);
    plugin->enableAllBuses();
    plugin->prepareToPlay (48000.0, 512);
    const auto code = codeOf (GetParam().binary);
    const auto host = codeOf (juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName().toRawUTF8());
    ASSERT_NE (code.from, nullptr);
    ASSERT_NE (host.from, nullptr);

    // The counter sees the plug-in's own allocations: saving its state makes
    // some.
    juce::MemoryBlock state;
    allocationCounter::startForCallersIn (code.from, code.to);
    plugin->getStateInformation (state);
    EXPECT_GT (allocationCounter::stop().allocations, 0);

    juce::AudioBuffer<float> buffer (bufferChannels (*plugin), 512);
    juce::MidiBuffer midi;
    auto* amount = findParameter (*plugin, "Amount");
    ASSERT_NE (amount, nullptr);
    auto played = 0;

    const auto play = [&] (int blocks)
    {
        for (int block = 0; block < blocks; ++block, ++played)
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (c, i, 0.25f * std::sin (0.05f * static_cast<float> (played * 512 + i + 7 * c)));

            plugin->processBlock (buffer, midi);
        }
    };

    // The first blocks may set up what the wrapper keeps.
    play (8);

    // Each new Amount reaches the plug-in (an LV2 one in a block), is built
    // by the worker meanwhile, and is switched to within the blocks counted.
    for (const auto value : { 1.0f, 0.6f, 0.3f })
    {
        amount->setValueNotifyingHost (value);
        play (2);
        juce::Thread::sleep (30);
        allocationCounter::startForCallersOutside (host.from, host.to);
        play (100);
        const auto counted = allocationCounter::stop();
        EXPECT_EQ (counted.allocations, 0) << "Amount " << value;
        EXPECT_EQ (counted.releases, 0) << "Amount " << value;
    }

    // The switches were heard: the last block is the last correction's.
    EXPECT_NEAR (buffer.getMagnitude (0, 0, 512) / 0.25f, 1.0f + 0.3f, 0.05f);
}

namespace
{
// Records the values the plug-in reports for each of its parameters.
struct ReportedValues : juce::AudioProcessorParameter::Listener
{
    explicit ReportedValues (juce::AudioPluginInstance& pluginToWatch)
        : plugin (pluginToWatch)
    {
        for (auto* parameter : plugin.getParameters())
            parameter->addListener (this);
    }

    ~ReportedValues() override
    {
        for (auto* parameter : plugin.getParameters())
            parameter->removeListener (this);
    }

    void parameterValueChanged (int index, float value) override
    {
        const std::scoped_lock guard (lock);
        values[index] = value;
    }

    void parameterGestureChanged (int, bool) override {}

    std::map<int, float> take()
    {
        const std::scoped_lock guard (lock);
        return std::exchange (values, {});
    }

    juce::AudioPluginInstance& plugin;
    std::mutex lock;
    std::map<int, float> values;
};

void expectEveryParameterReported (juce::AudioPluginInstance& plugin, const std::map<int, float>& reported, const std::map<juce::String, float>& expected)
{
    for (const auto& [name, value] : expected)
    {
        auto* parameter = findParameter (plugin, name);
        ASSERT_NE (parameter, nullptr) << name;
        const auto report = reported.find (parameter->getParameterIndex());
        ASSERT_NE (report, reported.end()) << name << " was never reported to the host";
        EXPECT_NEAR (report->second, value, 1e-4f) << name;
        EXPECT_NEAR (parameter->getValue(), value, 1e-4f) << name;
    }
}
} // namespace

// An LV2 host only learns a value the plug-in reports, and hosts show what
// they learnt (Highs and Amount at 0 otherwise). A VST3 host reads the values
// itself whenever it wants.
TEST_P (HostedBundle, ReportsEveryParameterValueAfterLoadingAndAfterARestore)
{
    if (juce::String (GetParam().name) != "LV2")
        GTEST_SKIP() << "a VST3 host reads the values itself";

    auto plugin = instantiate (GetParam(), 48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    ReportedValues reported (*plugin);
    runBlocks (*plugin, 2);

    std::map<juce::String, float> defaults;
    for (const auto& parameter : expectedParameters)
        defaults[parameter.name] = parameter.defaultValue;

    expectEveryParameterReported (*plugin, reported.take(), defaults);

    // A project whose values differ from the defaults in places, restored
    // into a fresh instance: every value is reported, changed or not.
    auto other = instantiate (GetParam(), 48000.0, 512);
    ASSERT_NE (other, nullptr);
    auto restored = defaults;
    restored["Smooth"] = 0.25f;
    restored["Amount"] = 0.6f;
    findParameter (*other, "Smooth")->setValueNotifyingHost (0.25f);
    findParameter (*other, "Amount")->setValueNotifyingHost (0.6f);
    runBlocks (*other, 2);
    juce::MemoryBlock state;
    other->getStateInformation (state);

    findParameter (*plugin, "Highs")->setValueNotifyingHost (0.3f);
    runBlocks (*plugin, 2);
    reported.take();
    plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    runBlocks (*plugin, 2);
    expectEveryParameterReported (*plugin, reported.take(), restored);
}

// What a validator does to a plug-in: its parameters set at random (in random
// order, several times), then its saved state restored; the host's values
// are the saved ones again.
TEST_P (HostedBundle, RestoresItsStateAfterItsParametersWereSetAtRandom)
{
    auto plugin = instantiate (GetParam(), 48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    findParameter (*plugin, "Smooth")->setValueNotifyingHost (0.4f);
    runBlocks (*plugin, 2);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    std::map<juce::String, float> saved;
    for (const auto& parameter : expectedParameters)
        saved[parameter.name] = findParameter (*plugin, parameter.name)->getValue();

    juce::Random random (11);

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        auto order = juce::Array<int>();
        for (int i = 0; i < (int) std::size (expectedParameters); ++i)
            order.insert (random.nextInt (order.size() + 1), i);

        for (auto i : order)
            findParameter (*plugin, expectedParameters[i].name)->setValueNotifyingHost (random.nextFloat());

        runBlocks (*plugin, 2);
        plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        runBlocks (*plugin, 2);

        for (const auto& [name, value] : saved)
            EXPECT_NEAR (findParameter (*plugin, name)->getValue(), value, 1e-4f) << name;
    }
}

// Hosts change the rate and the block size between calls, send blocks
// smaller than they prepared for, and LV2 hosts may send larger ones (a VST3
// host may not: the framework's VST3 wrapper copies every block into scratch
// space of the prepared size): the corrected audio stays finite.
TEST_P (HostedBundle, KeepsPlayingThroughRateAndBlockSizeChanges)
{
    auto plugin = instantiateWithMatch (GetParam());
    ASSERT_NE (plugin, nullptr);
    plugin->enableAllBuses();

    juce::MidiBuffer midi;
    auto combinations = 0;

    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const auto blockSize : { 1, 64, 333, 512, 4096 })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, blocks of " << blockSize);
            plugin->releaseResources();
            plugin->setRateAndBufferSizeDetails (rate, blockSize);
            plugin->prepareToPlay (rate, blockSize);

            const auto isLv2 = juce::String (GetParam().name) == "LV2";

            for (const auto size : { blockSize, std::max (1, blockSize / 3), isLv2 ? 4 * blockSize : blockSize })
            {
                juce::AudioBuffer<float> buffer (bufferChannels (*plugin), size);

                for (int block = 0; block < std::max (4, 2048 / size); ++block)
                {
                    for (int c = 0; c < 2; ++c)
                        for (int i = 0; i < size; ++i)
                            buffer.setSample (c, i, 0.25f * std::sin (static_cast<float> (block * size + i) * 0.07f));

                    plugin->processBlock (buffer, midi);

                    for (int c = 0; c < 2; ++c)
                        ASSERT_TRUE (std::isfinite (buffer.getMagnitude (c, 0, size)));
                }
            }

            ++combinations;
        }
    }

    EXPECT_EQ (combinations, 15);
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
        juce::AudioBuffer<float> buffer (bufferChannels (*plugin), 512);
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

    // A private home, so that what the user installed (an older Quillmatch
    // among it) stays out of the hosts' sight, holding a foreign LV2 plug-in
    // whose URI sorts before ours, as on a machine with other plug-ins.
    const TemporaryHome home;
    const auto foreign = juce::File (home.path).getChildFile (".lv2/foreign.lv2");
    foreign.createDirectory();
    foreign.getChildFile ("manifest.ttl").replaceWithText ("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n<" + juce::String (foreignLv2Uri) + "> a lv2:Plugin ; lv2:binary <foreign.so> .\n");

    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}

namespace
{
// The statement of the bundle's description that holds a text: from the
// opening bracket or line before it to the closing one after it.
juce::String statementHolding (const juce::String& ttl, const juce::String& text)
{
    const auto at = ttl.indexOf (text);

    if (at < 0)
        return {};

    const auto start = std::max (ttl.substring (0, at).lastIndexOf ("["), ttl.substring (0, at).lastIndexOf ("\n\n"));
    const auto end = ttl.indexOf (at, "]");
    return ttl.substring (start, end < 0 ? ttl.length() : end);
}
} // namespace

// An LV2 host routes a sidechain only into ports marked as one; unmarked, they
// read as two more main inputs. The marks are written after the framework's
// own description, and the ports must be connected (the wrapper reads them).
TEST (Lv2Bundle, MarksItsSidechainPortsForHosts)
{
    const auto ttl = juce::File (QUILLMATCH_LV2_BUNDLE).getChildFile ("dsp.ttl").loadFileAsString();
    ASSERT_TRUE (ttl.isNotEmpty());

    for (const auto* symbol : { "audio_in_3", "audio_in_4" })
    {
        const auto port = statementHolding (ttl, juce::String ("lv2:symbol \"") + symbol + "\"");
        EXPECT_TRUE (port.contains ("lv2:isSideChain")) << port;
        EXPECT_TRUE (port.contains ("pg:group plug:input_group_2")) << port;
        EXPECT_FALSE (port.contains ("connectionOptional")) << port;
    }

    for (const auto* symbol : { "audio_in_1", "audio_in_2" })
        EXPECT_FALSE (statementHolding (ttl, juce::String ("lv2:symbol \"") + symbol + "\"").contains ("isSideChain")) << symbol;

    const auto group = statementHolding (ttl, "lv2:symbol \"input_group_2\"");
    EXPECT_TRUE (group.contains ("pg:sideChainOf plug:input_group_1")) << group;
}
