#include "CorrectionFixture.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <sys/resource.h>
#include <thread>
#include <vector>

// Many instances in one process, as a session of many tracks has them: 32
// processors with their workers, driven from one thread at 48 kHz in blocks
// of 256, paced in real time for ten seconds (this machine's load varies
// from second to second), in Stereo and in Mid/Side, in minimum and in
// linear phase. Reports the process's CPU time as a share of one core, its
// threads, and the resident memory each instance adds. The driver copies its
// input from a table made beforehand, as a host plays a track it has read,
// and its own cost (the same loop with no processors) is reported beside
// the total.
namespace
{
constexpr int instances = 32;
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

double cpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return static_cast<double> (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + 1e-6 * static_cast<double> (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Resident set size in bytes, from /proc.
double residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double> (resident) * static_cast<double> (sysconf (_SC_PAGESIZE));
}

int threadCount()
{
    std::ifstream status ("/proc/self/status");
    std::string line;

    while (std::getline (status, line))
        if (line.rfind ("Threads:", 0) == 0)
            return std::stoi (line.substr (8));

    return 0;
}

// One second of a tone, played in a loop by the driver.
const std::vector<float>& inputTable()
{
    static const auto table = []
    {
        std::vector<float> samples (static_cast<size_t> (rate));

        for (size_t n = 0; n < samples.size(); ++n)
            samples[n] = 0.25f * std::sin (static_cast<float> (n) * 0.03f);

        return samples;
    }();

    return table;
}

// Runs every processor block by block for the given seconds, paced in real
// time, and gives the process's CPU time meanwhile as a share of one core.
double drive (const std::vector<std::unique_ptr<MarlowickAudioProcessor>>& processors, double seconds)
{
    const auto& table = inputTable();
    const auto tableBlocks = static_cast<int> (table.size()) / blockSize;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration> (std::chrono::duration<double> (blockSize / rate));
    const auto cpuStart = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    auto due = start;

    for (int block = 0; block < static_cast<int> (seconds * rate / blockSize); ++block)
    {
        const auto* input = table.data() + (block % tableBlocks) * blockSize;

        for (auto& processor : processors)
        {
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, input, blockSize);

            processor->processBlock (buffer, midi);
        }

        due += period;
        std::this_thread::sleep_until (due);
    }

    const auto wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    return 100.0 * (cpuSeconds() - cpuStart) / wall;
}

// The Match Mode parameter's values: Stereo, Mid/Side.
constexpr float modeValues[] = { 0.0f, 0.5f };

void manyInstances (benchmark::State& state)
{
    const auto auditioning = state.range (0) != 0;
    const auto modeValue = modeValues[state.range (1)];
    const auto phaseValue = state.range (2) != 0 ? 1.0f : 0.0f;
    const auto residentBefore = residentBytes();
    const auto threadsBefore = threadCount();
    std::vector<std::unique_ptr<MarlowickAudioProcessor>> processors;

    for (int i = 0; i < instances; ++i)
    {
        auto processor = std::make_unique<MarlowickAudioProcessor>();
        processor->prepareToPlay (rate, blockSize);
        auto& engine = processor->spectrumController;

        giveCorrection (engine);
        processor->valueTreeState.getParameter ("MatchMode")->setValueNotifyingHost (modeValue);
        processor->valueTreeState.getParameter ("Phase")->setValueNotifyingHost (phaseValue);

        processor->valueTreeState.getParameter ("Audition")->setValueNotifyingHost (auditioning ? 1.0f : 0.0f);
        engine.requestRecompute();
        processors.push_back (std::move (processor));
    }

    for (auto _ : state)
    {
        drive (processors, 1.0);
        state.counters["cpu_percent_of_one_core"] = drive (processors, 10.0);
        state.counters["driver_alone_percent_of_one_core"] = drive ({}, 3.0);
    }

    state.counters["threads_per_instance"] = static_cast<double> (threadCount() - threadsBefore) / instances;
    state.counters["resident_MB_per_instance"] = (residentBytes() - residentBefore) / instances / 1.0e6;
}
} // namespace

BENCHMARK (manyInstances)->ArgNames ({ "auditioning", "mode", "linear" })->ArgsProduct ({ { 0, 1 }, { 0, 1 }, { 0, 1 } })->Iterations (1)->Unit (benchmark::kSecond);
