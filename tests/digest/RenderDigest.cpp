// Prints a digest of the plug-in's offline renders for a table of sessions:
// each Match Mode at 44.1, 48, 96 and 192 kHz, captured from the main input
// and from the sidechain with Follow. Two builds that print the same lines
// render every session sample for sample alike, so a change to the engine's
// shape can be checked against the commit before it.
// usage: quillmatch-render-digest [MODE [RATE [main|sidechain]]]

#include "engine/ParameterTables.h"
#include "plugin/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr int blockSize = 512;

struct Session
{
    const char* mode;
    float modeValue;
    int rate;
    bool fromSidechain;
};

// Two channels of seeded noise, each through a one-pole low-pass of its own,
// the second partly the first, so that mid, side, left and right all differ.
juce::AudioBuffer<float> noise (int seed, int length, float firstPole, float secondPole)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (2, length);
    float first = 0.0f, second = 0.0f;

    for (int n = 0; n < length; ++n)
    {
        const auto a = random.nextFloat() * 2.0f - 1.0f;
        const auto b = random.nextFloat() * 2.0f - 1.0f;
        first += (1.0f - firstPole) * (a - first);
        second += (1.0f - secondPole) * (0.6f * a + 0.4f * b - second);
        buffer.setSample (0, n, 0.3f * first);
        buffer.setSample (1, n, 0.3f * second);
    }

    return buffer;
}

struct Digest
{
    std::uint64_t value = 1469598103934665603ull;

    void add (const float* samples, int count)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*> (samples);

        for (size_t i = 0; i < static_cast<size_t> (count) * sizeof (float); ++i)
            value = (value ^ bytes[i]) * 1099511628211ull;
    }
};

void setParameter (MarlowickAudioProcessor& processor, int index, float value)
{
    processor.valueTreeState.getParameter (Quillmatch::ParameterIds[static_cast<size_t> (index)])->setValueNotifyingHost (value);
}

// Plays main (and sidechain, when given) through processBlock, block by
// block, calling `atBlock` before each with the block's start, and adds the
// output to the digest.
template <typename AtBlock>
void play (MarlowickAudioProcessor& processor, const juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sidechain, Digest* digest,
           AtBlock&& atBlock)
{
    juce::AudioBuffer<float> buffer (4, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start + blockSize <= main.getNumSamples(); start += blockSize)
    {
        atBlock (start);
        buffer.clear();

        for (int c = 0; c < 2; ++c)
        {
            buffer.copyFrom (c, 0, main, c, start, blockSize);

            if (sidechain != nullptr)
                buffer.copyFrom (c + 2, 0, *sidechain, c, start, blockSize);
        }

        processor.processBlock (buffer, midi);

        if (digest != nullptr)
            for (int c = 0; c < 2; ++c)
                digest->add (buffer.getReadPointer (c), blockSize);
    }
}

std::uint64_t render (const Session& session)
{
    using Quillmatch::Side;
    auto made = std::make_unique<MarlowickAudioProcessor>();
    auto& processor = *made;
    processor.setBusesLayout ({ { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo() }, { juce::AudioChannelSet::stereo() } });
    processor.setNonRealtime (true);
    processor.prepareToPlay (session.rate, blockSize);
    setParameter (processor, Quillmatch::Matching, session.modeValue);

    const auto seconds = [&session] (double s)
    { return static_cast<int> (s * session.rate); };
    const auto target = noise (1, seconds (6.0), 0.2f, 0.7f);
    const auto source = noise (2, seconds (6.0), 0.6f, 0.1f);
    const auto fresh = noise (3, seconds (4.0), 0.6f, 0.1f);
    Digest digest;

    if (session.fromSidechain)
    {
        // Both sides at once, the target from the sidechain, following the
        // latest few seconds, heard while they capture.
        setParameter (processor, Quillmatch::TargetInput, 1.0f);
        setParameter (processor, Quillmatch::Follow, 0.3f);
        setParameter (processor, Quillmatch::Audition, 1.0f);
        processor.setCapture (Side::target, true);
        processor.setCapture (Side::source, true);
        play (processor, source, &target, &digest, [] (int) {});
    }
    else
    {
        processor.setCapture (Side::target, true);
        play (processor, target, nullptr, nullptr, [] (int) {});
        processor.setCapture (Side::target, false);
        processor.setCapture (Side::source, true);
        play (processor, source, nullptr, nullptr, [] (int) {});
        processor.setCapture (Side::source, false);
    }

    // Then the correction heard on fresh audio, reshaped as it plays.
    setParameter (processor, Quillmatch::Audition, 1.0f);
    play (processor, fresh, nullptr, &digest, [&] (int start)
          {
              if (start == seconds (1.0) - seconds (1.0) % blockSize)
                  setParameter (processor, Quillmatch::Amount, 0.6f);
              if (start == seconds (2.0) - seconds (2.0) % blockSize)
                  setParameter (processor, Quillmatch::Smooth, 0.5f);
              if (start == seconds (3.0) - seconds (3.0) % blockSize)
                  setParameter (processor, Quillmatch::Lows, 0.3f); });

    return digest.value;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto only = [&] (int index, const juce::String& value)
    { return argc <= index || value == argv[index]; };

    for (const auto* mode : { "stereo", "mid-side", "left-right" })
        for (const auto rate : { 44100, 48000, 96000, 192000 })
            for (const auto fromSidechain : { false, true })
            {
                if (! only (1, mode) || ! only (2, juce::String (rate)) || ! only (3, fromSidechain ? "sidechain" : "main"))
                    continue;

                const auto value = juce::String (mode) == "stereo" ? 0.0f : juce::String (mode) == "mid-side" ? 0.5f
                                                                                                              : 1.0f;
                const Session session { mode, value, rate, fromSidechain };
                std::printf ("render %s %d %s %016llx\n", mode, rate, fromSidechain ? "sidechain" : "main",
                             static_cast<unsigned long long> (render (session)));
                std::fflush (stdout);
            }

    return 0;
}
