#pragma once

#include "cli/AudioInput.h"
#include "cli/LoudnessMeter.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The integrated loudness of the target's files, measured while the analysis
// reads them, so it costs no reading of its own: several files count as one
// recording heard one after the other. The meters hear the blocks on a
// thread of their own, so the analysis of the target goes as fast as the
// source's beside it.
class TargetLoudness
{
public:
    explicit TargetLoudness (const std::vector<AudioInput*>& targets);
    ~TargetLoudness();

    TargetLoudness (const TargetLoudness&) = delete;
    TargetLoudness& operator= (const TargetLoudness&) = delete;

    // Once every block read so far is heard; nothing when the files are too
    // quiet to measure (below -70 LUFS).
    std::optional<double> integratedLufs();

private:
    // A copy of a block an input read, for its meter.
    struct Block
    {
        LoudnessMeter* meter;
        juce::AudioBuffer<float> samples;
        int numFrames;
    };

    void hand (LoudnessMeter& meter, const juce::AudioBuffer<float>& samples, int numFrames);
    void hear();
    void finish();

    std::vector<AudioInput*> inputs;
    std::vector<std::unique_ptr<LoudnessMeter>> meters;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Block> waiting;
    bool done = false;
    std::thread listener;
};
