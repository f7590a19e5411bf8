// "Analyse Audio File..." as the plug-in runs it: a 5-minute stereo MP3
// analysed into the target on the analysis thread, from start to the side
// updated. The message thread only starts it and waits here.

#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace
{
constexpr int sampleRate = 44100;
constexpr int seconds = 300;

bool writeMp3 (const juce::File& file)
{
    // Opening for write needs the rate, channels and format set beforehand; sf_open returns null
    // if libsndfile was built without MP3 encoding.
    SF_INFO info {};
    info.samplerate = sampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    auto* handle = sf_open (file.getFullPathName().toRawUTF8(), SFM_WRITE, &info);

    if (handle == nullptr)
        return false;

    // The fixed seed gives the same noise on each run, so timings stay comparable.
    juce::Random random (3);
    std::vector<float> block (2 * sampleRate);

    for (int second = 0; second < seconds; ++second)
    {
        for (auto& sample : block)
            sample = 0.2f * (random.nextFloat() * 2.0f - 1.0f);

        // The count is in frames, not floats: 44100 frames of two interleaved samples use up all
        // 88200 floats of the block, one second of audio.
        sf_writef_float (handle, block.data(), sampleRate);
    }

    sf_close (handle);
    return true;
}

void analyseFiveMinuteMp3 (benchmark::State& state)
{
    const auto file = juce::File::createTempFile (".mp3");

    if (! writeMp3 (file))
    {
        state.SkipWithError ("cannot write the MP3");
        return;
    }

    for (auto _ : state)
    {
        // A new processor per iteration starts with no earlier analysis in its target, and
        // building it stays outside the timed span.
        MarlowickAudioProcessor processor;
        processor.spectrumController.stopWorkerThread();
        const auto start = std::chrono::steady_clock::now();
        processor.fileAnalysis.start (file, Quillmatch::Side::target);

        while (processor.fileAnalysis.isRunningFor (Quillmatch::Side::target))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        // Polling every millisecond can lengthen this figure by about one sleep.
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());

        // Zero blocks means the analysis ended without a result, whose short time must not pass as
        // a measurement.
        if (processor.spectrumController.targetResponse.blocksProcessed == 0)
            state.SkipWithError ("nothing was analysed");
    }

    file.deleteFile();
}
} // namespace

BENCHMARK (analyseFiveMinuteMp3)->UseManualTime()->Iterations (3)->Unit (benchmark::kMillisecond);
