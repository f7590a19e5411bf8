#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

/** Time-domain FIR filter, the cost floor every FFT method has to beat. */
class DirectFir
{
public:
    bool init (size_t, const float* ir, size_t irLength)
    {
        // Taps reversed and padded to whole vectors, so each output is one contiguous dot product
        // against the newest samples in a history that is stored twice over.
        length = (irLength + lanes - 1) / lanes * lanes;
        reversedTaps.assign (length, 0.0f);
        std::reverse_copy (ir, ir + irLength, reversedTaps.end() - static_cast<std::ptrdiff_t> (irLength));
        history.assign (2 * length, 0.0f);
        position = 0;
        return true;
    }

    void process (const float* input, float* output, size_t numSamples) noexcept
    {
        for (size_t n = 0; n < numSamples; ++n)
        {
            position = position + 1 == length ? 0 : position + 1;
            history[position] = input[n];
            history[position + length] = input[n];

            // Separate partial sums per lane let GCC vectorise without reassociating floats.
            const float* newest = history.data() + position + 1;
            float sums[lanes] = {};

            for (size_t k = 0; k < length; k += lanes)
                for (size_t lane = 0; lane < lanes; ++lane)
                    sums[lane] += reversedTaps[k + lane] * newest[k + lane];

            float total = 0.0f;

            for (const auto sum : sums)
                total += sum;

            output[n] = total;
        }
    }

private:
    static constexpr size_t lanes = 8;

    std::vector<float> reversedTaps;
    std::vector<float> history;
    size_t length = 0;
    size_t position = 0;
};
