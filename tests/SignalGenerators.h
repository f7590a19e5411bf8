#pragma once

#include <juce_core/juce_core.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

// Deterministic pink noise (Paul Kellet's refined filter over white noise).
inline std::vector<float> pinkNoise (int numSamples, int seed, float level = 0.1f)
{
    juce::Random random (seed);
    std::vector<float> out (static_cast<size_t> (numSamples));
    float b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;

    for (auto& sample : out)
    {
        const auto white = random.nextFloat() * 2.0f - 1.0f;
        b0 = 0.99886f * b0 + white * 0.0555179f;
        b1 = 0.99332f * b1 + white * 0.0750759f;
        b2 = 0.96900f * b2 + white * 0.1538520f;
        b3 = 0.86650f * b3 + white * 0.3104856f;
        b4 = 0.55000f * b4 - white * 0.5329522f;
        b5 = -0.7616f * b5 - white * 0.0168980f;
        sample = level * (b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362f);
        b6 = white * 0.115926f;
    }

    return out;
}

// A fixed "mix" EQ: +6 dB low shelf at 200 Hz, -5 dB bell at 2 kHz, +4 dB
// high shelf at 8 kHz.
inline std::vector<float> knownEq (const std::vector<float>& input, double sampleRate)
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    juce::dsp::IIR::Filter<float> low (Coefficients::makeLowShelf (sampleRate, 200.0, 0.7f, 2.0f));
    juce::dsp::IIR::Filter<float> bell (Coefficients::makePeakFilter (sampleRate, 2000.0, 1.0f, 0.5623f));
    juce::dsp::IIR::Filter<float> high (Coefficients::makeHighShelf (sampleRate, 8000.0, 0.7f, 1.5849f));

    std::vector<float> out (input.size());

    for (size_t i = 0; i < input.size(); ++i)
        out[i] = high.processSample (bell.processSample (low.processSample (input[i])));

    return out;
}
