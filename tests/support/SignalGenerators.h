#pragma once

#include <juce_core/juce_core.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

// Pink noise, sample by sample: white noise from random through Paul
// Kellet's refined filter, at level.
class PinkNoise
{
public:
    PinkNoise (juce::Random& randomToUse, float level) : random (randomToUse), gain (level) {}

    float next()
    {
        const auto white = random.nextFloat() * 2.0f - 1.0f;
        b0 = 0.99886f * b0 + white * 0.0555179f;
        b1 = 0.99332f * b1 + white * 0.0750759f;
        b2 = 0.96900f * b2 + white * 0.1538520f;
        b3 = 0.86650f * b3 + white * 0.3104856f;
        b4 = 0.55000f * b4 - white * 0.5329522f;
        b5 = -0.7616f * b5 - white * 0.0168980f;
        const auto pink = gain * (b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362f);
        b6 = white * 0.115926f;
        return pink;
    }

private:
    juce::Random& random;
    float gain;
    float b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
};

// Deterministic pink noise from a seed of its own.
inline std::vector<float> pinkNoise (int numSamples, int seed, float level = 0.1f)
{
    juce::Random random (seed);
    PinkNoise noise (random, level);
    std::vector<float> out (static_cast<size_t> (numSamples));

    for (auto& sample : out)
        sample = noise.next();

    return out;
}

// A fixed "mix" EQ: +6 dB low shelf at 200 Hz, -5 dB bell at 2 kHz, +4 dB
// high shelf at 8 kHz, as its three filters' coefficients at a rate.
struct KnownEq
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    explicit KnownEq (double sampleRate)
        : low (Coefficients::makeLowShelf (sampleRate, 200.0, 0.7f, juce::Decibels::decibelsToGain (6.0f))),
          bell (Coefficients::makePeakFilter (sampleRate, 2000.0, 1.0f, juce::Decibels::decibelsToGain (-5.0f))),
          high (Coefficients::makeHighShelf (sampleRate, 8000.0, 0.7f, juce::Decibels::decibelsToGain (4.0f))),
          rate (sampleRate)
    {
    }

    // The EQ run over samples in place.
    void apply (float* samples, size_t numSamples) const
    {
        juce::dsp::IIR::Filter<float> lowFilter (low), bellFilter (bell), highFilter (high);

        for (size_t i = 0; i < numSamples; ++i)
            samples[i] = highFilter.processSample (bellFilter.processSample (lowFilter.processSample (samples[i])));
    }

    // Its gain at a frequency, in dB.
    double gainDb (double hz) const
    {
        const auto gain = low->getMagnitudeForFrequency (hz, rate) * bell->getMagnitudeForFrequency (hz, rate) * high->getMagnitudeForFrequency (hz, rate);
        return 20.0 * std::log10 (gain);
    }

    Coefficients::Ptr low, bell, high;
    double rate;
};

inline std::vector<float> knownEq (std::vector<float> input, double sampleRate)
{
    KnownEq (sampleRate).apply (input.data(), input.size());
    return input;
}
