#pragma once

#include "SignalGenerators.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

// A stereo "production" made from a fixed seed, standing in for a track of
// music: what the example pair is made of, and what tests that need music
// play. One take: a pink-noise bed, a chord every two seconds (harmonic
// tones with a slow vibrato), a kick on every beat and a noise hat between
// the beats.
inline juce::AudioBuffer<float> productionTake (int seed, double sampleRate, int seconds)
{
    constexpr double twoPi = 6.283185307179586;
    const auto length = static_cast<int> (sampleRate) * seconds;
    juce::Random random (seed);
    PinkNoise common (random, 0.11f), left (random, 0.11f), right (random, 0.11f);
    juce::AudioBuffer<float> buffer (2, length);

    const int chordLength = static_cast<int> (sampleRate) * 2;
    const int beatLength = static_cast<int> (sampleRate) / 2;
    const int scale[] = { 0, 2, 3, 5, 7, 8, 10 };
    double notes[3] = {};
    double phases[3][12] = {};
    float hat = 0.0f;

    for (int n = 0; n < length; ++n)
    {
        if (n % chordLength == 0)
            for (auto& note : notes)
                note = 110.0 * std::pow (2.0, (scale[random.nextInt (7)] + 12 * random.nextInt (2)) / 12.0);

        const auto t = n / sampleRate;
        const auto chordAge = static_cast<double> (n % chordLength) / sampleRate;
        auto pad = 0.0;

        for (int v = 0; v < 3; ++v)
        {
            const auto vibrato = 1.0 + 0.003 * std::sin (twoPi * (4.5 + v) * t);

            for (int h = 0; h < 12; ++h)
            {
                phases[v][h] += twoPi * notes[v] * (h + 1) * vibrato / sampleRate;
                pad += std::sin (phases[v][h]) / (h + 1);
            }
        }

        pad *= 0.035 * (1.0 - std::exp (-chordAge * 8.0));

        const auto beatAge = static_cast<double> (n % beatLength) / sampleRate;
        const auto kick = 0.5 * std::sin (twoPi * (45.0 * beatAge + 40.0 * (1.0 - std::exp (-beatAge * 30.0)) / 30.0)) * std::exp (-beatAge * 9.0);
        const auto hatAge = static_cast<double> ((n + beatLength / 2) % beatLength) / sampleRate;
        const auto white = random.nextFloat() * 2.0f - 1.0f;
        const auto hatSample = (white - hat) * 0.12f * static_cast<float> (std::exp (-hatAge * 40.0));
        hat = white;

        const auto bed = common.next() * 0.7f;
        const auto centre = static_cast<float> (pad + kick) + bed + hatSample;
        buffer.setSample (0, n, centre + left.next() * 0.3f);
        buffer.setSample (1, n, centre + right.next() * 0.3f);
    }

    return buffer;
}
