#include "cli/OfflineCapture.h"

namespace
{
constexpr int readBlockSize = 65536;
using Quillmatch::SpectrumController;

class AtFileRate
{
public:
    AtFileRate (SpectrumController& controller, int rate)
        : engine (controller), hostRate (controller.hostSampleRate.exchange (rate))
    {
    }

    ~AtFileRate() { engine.hostSampleRate.store (hostRate); }

    AtFileRate (const AtFileRate&) = delete;
    AtFileRate& operator= (const AtFileRate&) = delete;

private:
    SpectrumController& engine;
    const int hostRate;
};
} // namespace

std::variant<CaptureCount, Failure> captureFile (SpectrumController& engine, AudioInput& input, bool intoSource, Progress& progress)
{
    auto& response = intoSource ? engine.sourceResponse : engine.targetResponse;
    const auto countBefore = response.blocksProcessed;

    // The windows stand on the file's grid, whatever rate the match runs at,
    // so the file is captured as a host at its rate would capture it.
    const AtFileRate atFileRate (engine, input.sampleRate());
    const auto sumChannels = engine.stereoIn.load() && input.numChannels() >= 2;

    juce::AudioBuffer<float> block (input.numChannels(), readBlockSize);
    std::vector<float> mix (static_cast<size_t> (readBlockSize));
    CaptureCount count;

    engine.inputPower.store (0.0f);

    if (intoSource)
        engine.setCaptureSource (true);
    else
        engine.setCaptureTarget (true);

    for (juce::int64 start = 0; start < input.length(); start += readBlockSize)
    {
        const auto numSamples = static_cast<int> (std::min<juce::int64> (readBlockSize, input.length() - start));

        if (! input.read (block, start, numSamples))
            return Failure { ExitCode::badInput, "cannot read the samples of " + input.file().getFullPathName() };

        const float* samples = block.getReadPointer (0);

        if (sumChannels)
        {
            juce::FloatVectorOperations::copy (mix.data(), block.getReadPointer (0), numSamples);

            for (int channel = 1; channel < block.getNumChannels(); ++channel)
                juce::FloatVectorOperations::add (mix.data(), block.getReadPointer (channel), numSamples);

            samples = mix.data();
        }

        // The ring hands over a window when its last sample arrives; feeding
        // no further than that lets each window be analysed before the next
        // one replaces it in the mailbox.
        for (int offset = 0; offset < numSamples;)
        {
            const auto untilWindow = SpectrumController::fftSize - engine.captureWritePos.load();
            const auto chunk = std::min (numSamples - offset, untilWindow);
            engine.captureSamples (samples + offset, chunk);
            offset += chunk;

            if (auto* window = engine.analysisBlock.take())
            {
                engine.analyseWindow (window, engine.inputLevelDb());
                ++count.windows;
            }
        }

        progress.advance (numSamples);
    }

    if (intoSource)
        engine.setCaptureSource (false);
    else
        engine.setCaptureTarget (false);

    count.accepted = response.blocksProcessed - countBefore;
    return count;
}
