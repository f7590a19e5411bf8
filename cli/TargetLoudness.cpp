#include "cli/TargetLoudness.h"

namespace
{
// Blocks waiting for the meters at most: the analysis waits beyond it, so a
// slow meter never holds more than this many of the reader's blocks.
constexpr size_t mostWaiting = 4;
} // namespace

TargetLoudness::TargetLoudness (const std::vector<AudioInput*>& targets)
    : inputs (targets),
      listener ([this]
                { hear(); })
{
    for (auto* input : inputs)
    {
        meters.push_back (std::make_unique<LoudnessMeter> (input->numChannels(), input->sampleRate(), false));
        input->listenToReads ([this, meter = meters.back().get()] (const juce::AudioBuffer<float>& block, int numFrames)
                              { hand (*meter, block, numFrames); });
    }
}

TargetLoudness::~TargetLoudness()
{
    for (auto* input : inputs)
        input->listenToReads (nullptr);

    finish();
}

void TargetLoudness::hand (LoudnessMeter& meter, const juce::AudioBuffer<float>& samples, int numFrames)
{
    juce::AudioBuffer<float> copy (samples.getNumChannels(), numFrames);

    for (int channel = 0; channel < samples.getNumChannels(); ++channel)
        copy.copyFrom (channel, 0, samples, channel, 0, numFrames);

    std::unique_lock guard (lock);
    changed.wait (guard, [this]
                  { return waiting.size() < mostWaiting; });
    waiting.push_back ({ &meter, std::move (copy), numFrames });
    changed.notify_all();
}

void TargetLoudness::hear()
{
    for (;;)
    {
        std::unique_lock guard (lock);
        changed.wait (guard, [this]
                      { return done || ! waiting.empty(); });

        if (waiting.empty())
            return;

        auto block = std::move (waiting.front());
        waiting.pop_front();
        changed.notify_all();
        guard.unlock();
        block.meter->add (block.samples, block.numFrames);
    }
}

void TargetLoudness::finish()
{
    {
        const std::scoped_lock guard (lock);
        done = true;
    }

    changed.notify_all();

    if (listener.joinable())
        listener.join();
}

std::optional<double> TargetLoudness::integratedLufs()
{
    finish();
    std::vector<const LoudnessMeter*> measured;

    for (const auto& meter : meters)
        measured.push_back (meter.get());

    return LoudnessMeter::integratedLufs (measured);
}
