#include "engine/ParameterTables.h"
#include "plugin/PluginProcessor.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The sample rate and block size a host announces, however broken, followed
// by a recompute of the correction and a block of audio auditioning it.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Both live until the process exits: tearing JUCE down from a static
    // destructor would run after JUCE's own statics are gone.
    static const auto* gui = new juce::ScopedJuceInitialiser_GUI();
    static auto* processor = []
    {
        auto* p = new MarlowickAudioProcessor();
        auto& engine = p->spectrumController;
        engine.stopWorkerThread();

        auto target = engine.sideCopy (Quillmatch::Side::target);
        auto source = engine.sideCopy (Quillmatch::Side::source);

        for (int k = 0; k < Quillmatch::SpectrumController::fftSize; ++k)
        {
            target.magnitudes[static_cast<size_t> (k)] = 1.0f + static_cast<float> (k % 5);
            source.magnitudes[static_cast<size_t> (k)] = 1.0f;
        }

        target.blocksProcessed = source.blocksProcessed = 1;
        engine.replaceSide (Quillmatch::Side::target, std::move (target));
        engine.replaceSide (Quillmatch::Side::source, std::move (source));
        p->valueTreeState.getParameter (Quillmatch::ParameterIds[Quillmatch::Audition])->setValueNotifyingHost (1.0f);
        return p;
    }();
    juce::ignoreUnused (gui);

    double rate = 0.0;
    std::uint16_t blockSize = 64;
    std::memcpy (&rate, data, std::min (size, sizeof (rate)));

    if (size > sizeof (rate))
        std::memcpy (&blockSize, data + sizeof (rate), std::min (size - sizeof (rate), sizeof (blockSize)));

    // A sensible rate first, so the announced one is always a change.
    processor->prepareToPlay (44100.0, blockSize);
    processor->prepareToPlay (rate, blockSize);
    processor->spectrumController.runTurn();

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (c, i, 0.25f * std::sin (static_cast<float> (i) * 0.1f));

    processor->processBlock (buffer, midi);
    processor->spectrumController.runTurn();
    return 0;
}
