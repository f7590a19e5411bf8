#include "LoudnessReading.h"

#include <ebur128.h>

#include <cmath>

LoudnessReading measureLoudness (AudioFile file)
{
    if (file.channels.size() == 1)
        file.channels.push_back (file.channels[0]);

    const auto numChannels = file.channels.size();
    auto* state = ebur128_init (static_cast<unsigned int> (numChannels), static_cast<unsigned long> (file.sampleRate), EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    std::vector<float> frames;

    for (size_t frame = 0; frame < file.channels[0].size(); ++frame)
        for (const auto& channel : file.channels)
            frames.push_back (channel[frame]);

    ebur128_add_frames_float (state, frames.data(), file.channels[0].size());
    LoudnessReading result;
    ebur128_loudness_global (state, &result.lufs);
    auto peak = 0.0;

    for (unsigned int channel = 0; channel < numChannels; ++channel)
    {
        auto channelPeak = 0.0;
        ebur128_true_peak (state, channel, &channelPeak);
        peak = std::max (peak, channelPeak);
    }

    result.truePeakDb = 20.0 * std::log10 (peak);
    ebur128_destroy (&state);
    return result;
}
