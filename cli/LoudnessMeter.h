#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <optional>
#include <vector>

// Integrated loudness (ITU-R BS.1770, as EBU R128 gates it) and, when asked,
// true peak (4x oversampled), measured by libebur128 as blocks of audio go
// by. A mono file counts as the same signal on both channels of a stereo
// track, as the matcher hears it everywhere else.
class LoudnessMeter
{
public:
    LoudnessMeter (int numChannels, int sampleRate, bool truePeak);
    ~LoudnessMeter();

    LoudnessMeter (const LoudnessMeter&) = delete;
    LoudnessMeter& operator= (const LoudnessMeter&) = delete;

    // Adds the first numFrames frames of the buffer's channels.
    void add (const juce::AudioBuffer<float>& buffer, int numFrames);

    // In LUFS; nothing when no block rose above the absolute gate (silence).
    std::optional<double> integratedLufs() const;

    // The highest 4x oversampled peak of any channel, as a gain (1 is full
    // scale); 0 unless the meter was made to measure it.
    double truePeak() const;

    // The integrated loudness of several recordings heard one after the
    // other, each weighing as much as its gated length.
    static std::optional<double> integratedLufs (const std::vector<const LoudnessMeter*>& meters);

private:
    // The library's measurement, which its header gives no name to declare.
    struct State;

    std::unique_ptr<State> state;
    std::vector<float> interleaved;
    int channels = 0;
    bool measuresTruePeak = false;
};
