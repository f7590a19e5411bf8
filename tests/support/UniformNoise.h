#pragma once

#include <random>
#include <vector>

// Reproducible white noise in [-1, 1), for tests and benchmarks that need no
// JUCE.
inline std::vector<float> uniformNoise (size_t length, unsigned seed)
{
    std::mt19937 engine (seed);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::vector<float> signal (length);

    for (auto& sample : signal)
        sample = distribution (engine);

    return signal;
}
