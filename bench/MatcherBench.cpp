// The offline matcher as a user runs it: the built quillmatch program
// matching a 3-minute stereo 48 kHz source against a 3-minute reference and
// writing the matched audio (alone, or at the target's loudness with every
// export), and four such sources as one batch or one after another. Each single match is one process; the counters give the speed as
// a multiple of real time and the process's peak resident memory.

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <chrono>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int seconds = 180;

// Stereo pink-ish noise (white noise through a gentle low-pass), optionally
// through a bell and a shelf, written block by block.
bool writeNoise (const juce::File& file, int seed, bool equalise)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (new juce::FileOutputStream (file), sampleRate, 2, 24, {}, 0));

    if (writer == nullptr)
        return false;

    juce::Random random (seed);
    juce::dsp::IIR::Filter<float> tilt[2], bell[2], shelf[2];

    for (int c = 0; c < 2; ++c)
    {
        tilt[c].coefficients = Coefficients::makeFirstOrderLowPass (sampleRate, 2000.0f);
        bell[c].coefficients = Coefficients::makePeakFilter (sampleRate, 1000.0, 1.0f, equalise ? 2.0f : 1.0f);
        shelf[c].coefficients = Coefficients::makeHighShelf (sampleRate, 6000.0, 0.7f, equalise ? 0.5f : 1.0f);
    }

    juce::AudioBuffer<float> block (2, 48000);

    for (int second = 0; second < seconds; ++second)
    {
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < block.getNumSamples(); ++n)
                block.setSample (c, n, 0.3f * shelf[c].processSample (bell[c].processSample (tilt[c].processSample (random.nextFloat() * 2.0f - 1.0f))));

        if (! writer->writeFromAudioSampleBuffer (block, 0, block.getNumSamples()))
            return false;
    }

    return true;
}

const juce::File& folder()
{
    static const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quillmatch-bench", {}, false);
    return scratch;
}

// Runs the program and waits for it, returning its exit status and usage.
int runProcess (const std::vector<std::string>& arguments, rusage& usage)
{
    std::vector<char*> argv;

    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.c_str()));

    argv.push_back (nullptr);
    pid_t child = 0;

    if (posix_spawn (&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;

    int status = 0;
    wait4 (child, &status, 0, &usage);
    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
}

void matchThreeMinutesStereo (benchmark::State& state)
{
    const auto target = folder().getChildFile ("target.wav");
    const auto source = folder().getChildFile ("source.wav");
    const auto out = folder().getChildFile ("out.wav");

    if (! folder().createDirectory() || ! writeNoise (target, 1, false) || ! writeNoise (source, 2, true))
    {
        state.SkipWithError ("cannot write the input files");
        return;
    }

    std::vector<std::string> arguments { QUILLMATCH_CLI_PATH, "match", "--target", target.getFullPathName().toStdString(), "--source", source.getFullPathName().toStdString(),
                                         "--out", out.getFullPathName().toStdString(), "--quiet" };

    // With Arg 1, the matched audio at the target's loudness and the
    // correction in every export format besides.
    if (state.range (0) == 1)
    {
        arguments.insert (arguments.end(), { "--loudness", "match" });

        for (const auto* ending : { ".apo.txt", ".graphiceq.txt", ".pipewire.conf", ".ir.pipewire.conf", ".camilladsp.yml", ".ir.camilladsp.yml", ".frd", ".csv", ".wav" })
            arguments.insert (arguments.end(), { "--export", folder().getChildFile (juce::String ("correction") + ending).getFullPathName().toStdString() });
    }

    long peakKilobytes = 0;
    double totalSeconds = 0.0;

    for (auto _ : state)
    {
        rusage usage {};
        const auto start = std::chrono::steady_clock::now();
        const auto status = runProcess (arguments, usage);
        const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

        if (status != 0)
        {
            state.SkipWithError ("quillmatch failed");
            break;
        }

        state.SetIterationTime (elapsed);
        totalSeconds += elapsed;
        peakKilobytes = std::max (peakKilobytes, usage.ru_maxrss);
    }

    // Google Benchmark's rate counters divide by this process's CPU time,
    // which says nothing about a child process, so the rate is worked out here.
    state.counters["realtime_x"] = static_cast<double> (seconds) * static_cast<double> (state.iterations()) / totalSeconds;
    state.counters["peak_MB"] = static_cast<double> (peakKilobytes) / 1024.0;
    folder().deleteRecursively();
}
// Four 3-minute sources against one target: with Arg 1 one batch run into a
// folder, with Arg 0 four single runs one after another. The ratio of the two
// times is what the batch gains on this machine's cores.
void matchFourSources (benchmark::State& state)
{
    const auto batch = state.range (0) == 1;
    const auto target = folder().getChildFile ("target.wav");
    const auto matched = folder().getChildFile ("matched");
    std::vector<std::string> sources;

    if (! folder().createDirectory() || ! matched.createDirectory() || ! writeNoise (target, 1, false))
    {
        state.SkipWithError ("cannot write the input files");
        return;
    }

    for (int i = 0; i < 4; ++i)
    {
        const auto source = folder().getChildFile ("source" + juce::String (i) + ".wav");

        if (! writeNoise (source, 2 + i, true))
        {
            state.SkipWithError ("cannot write the input files");
            return;
        }

        sources.push_back (source.getFullPathName().toStdString());
    }

    std::vector<std::vector<std::string>> runs;
    const std::vector<std::string> start { QUILLMATCH_CLI_PATH, "match", "--quiet", "--target", target.getFullPathName().toStdString(), "--source" };

    if (batch)
    {
        runs.push_back (start);
        runs.back().insert (runs.back().end(), sources.begin(), sources.end());
        runs.back().insert (runs.back().end(), { "--out-dir", matched.getFullPathName().toStdString() });
    }
    else
    {
        for (size_t i = 0; i < sources.size(); ++i)
        {
            runs.push_back (start);
            runs.back().insert (runs.back().end(), { sources[i], "--out", matched.getChildFile ("out" + juce::String (static_cast<int> (i)) + ".wav").getFullPathName().toStdString() });
        }
    }

    double totalSeconds = 0.0;

    for (auto _ : state)
    {
        const auto began = std::chrono::steady_clock::now();

        for (const auto& arguments : runs)
        {
            rusage usage {};

            if (runProcess (arguments, usage) != 0)
            {
                state.SkipWithError ("quillmatch failed");
                return;
            }
        }

        const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - began).count();
        state.SetIterationTime (elapsed);
        totalSeconds += elapsed;
    }

    state.counters["realtime_x"] = 4.0 * seconds * static_cast<double> (state.iterations()) / totalSeconds;
    folder().deleteRecursively();
}
} // namespace

BENCHMARK (matchThreeMinutesStereo)->ArgName ("loudnessAndExports")->Arg (0)->Arg (1)->UseManualTime()->Iterations (5)->Unit (benchmark::kMillisecond);
BENCHMARK (matchFourSources)->ArgName ("batch")->Arg (0)->Arg (1)->UseManualTime()->Iterations (3)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
