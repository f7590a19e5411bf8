#include "cli/LoudnessMeter.h"

#include <ebur128.h>

#include <cmath>

namespace
{
std::optional<double> finiteLufs (int status, double lufs)
{
    if (status != EBUR128_SUCCESS || ! std::isfinite (lufs))
        return std::nullopt;

    return lufs;
}
} // namespace

struct LoudnessMeter::State
{
    State (int numChannels, int sampleRate, bool truePeak)
        : meter (ebur128_init (static_cast<unsigned int> (numChannels), static_cast<unsigned long> (sampleRate), truePeak ? EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK : EBUR128_MODE_I))
    {
    }

    ~State()
    {
        if (meter != nullptr)
            ebur128_destroy (&meter);
    }

    State (const State&) = delete;
    State& operator= (const State&) = delete;

    ebur128_state* meter;
};

LoudnessMeter::LoudnessMeter (int numChannels, int sampleRate, bool truePeak)
    : state (std::make_unique<State> (numChannels, sampleRate, truePeak)),
      channels (numChannels),
      measuresTruePeak (truePeak)
{
    if (state->meter != nullptr && numChannels == 1)
        ebur128_set_channel (state->meter, 0, EBUR128_DUAL_MONO);
}

LoudnessMeter::~LoudnessMeter() = default;

void LoudnessMeter::add (const juce::AudioBuffer<float>& buffer, int numFrames)
{
    if (state->meter == nullptr || numFrames <= 0)
        return;

    interleaved.resize (static_cast<size_t> (numFrames * channels));

    for (int channel = 0; channel < channels; ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);

        for (int frame = 0; frame < numFrames; ++frame)
            interleaved[static_cast<size_t> (frame * channels + channel)] = samples[frame];
    }

    ebur128_add_frames_float (state->meter, interleaved.data(), static_cast<size_t> (numFrames));
}

std::optional<double> LoudnessMeter::integratedLufs() const
{
    return integratedLufs ({ this });
}

double LoudnessMeter::truePeak() const
{
    auto peak = 0.0;

    for (int channel = 0; state->meter != nullptr && measuresTruePeak && channel < channels; ++channel)
    {
        auto channelPeak = 0.0;

        if (ebur128_true_peak (state->meter, static_cast<unsigned int> (channel), &channelPeak) == EBUR128_SUCCESS)
            peak = std::max (peak, channelPeak);
    }

    return peak;
}

std::optional<double> LoudnessMeter::integratedLufs (const std::vector<const LoudnessMeter*>& meters)
{
    std::vector<ebur128_state*> states;

    for (const auto* meter : meters)
        if (meter->state->meter != nullptr)
            states.push_back (meter->state->meter);

    if (states.empty())
        return std::nullopt;

    auto lufs = 0.0;
    const auto status = ebur128_loudness_global_multiple (states.data(), states.size(), &lufs);
    return finiteLufs (status, lufs);
}
