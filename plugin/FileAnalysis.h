#pragma once

#include "engine/SpectrumController.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

// "Analyse Audio File...": a whole audio file analysed into the target or
// the source on a thread of its own, never the audio or the message thread,
// with the engine's own analysis (the same windows, hop, level tracking and
// gate as a live capture, the Stereo In channel rule). Its windows are added
// to the side as a capture adds them, so two files blend by their lengths.
// One analysis runs at a time; a new one, a cancel or the destructor stops
// the one running, and a stopped or failed analysis leaves the side as it was.
// So does anything that replaces the side meanwhile (a clear, a swap, a load,
// a restored project, a live capture of it): the analysis stops, and one that
// finishes after such a change adds nothing.
class FileAnalysis
{
public:
    // Matched per channel (Mid/Side, Left/Right), each correction's side
    // takes its own signal of the file, heard at once.
    explicit FileAnalysis (Quillmatch::SpectrumController& controller);
    ~FileAnalysis();

    FileAnalysis (const FileAnalysis&) = delete;
    FileAnalysis& operator= (const FileAnalysis&) = delete;

    // Message thread. Stops any analysis still running, then starts this one.
    void start (const juce::File& file, Quillmatch::Side side);
    void cancel();

    // Whether an analysis into that side is running, and how far it is (0..1).
    bool isRunningFor (Quillmatch::Side side) const noexcept;
    float progress() const noexcept { return done.load(); }

    // Why the last analysis failed ("... is silent"), once; empty otherwise.
    juce::String takeFailure();

private:
    void run (juce::File file, Quillmatch::Side side, std::uint32_t generation);
    void fail (const juce::String& reason);

    Quillmatch::SpectrumController& engine;
    std::thread worker;
    std::atomic<bool> stop { false };
    std::atomic<int> runningSide { -1 };
    std::atomic<float> done { 0.0f };
    std::mutex failureLock;
    juce::String failure;
};
