// Proves that FFTConvolver::process() and reset() neither allocate, free nor
// lock, for every shape of response and any call length.

#include "AllocationCounter.h"
#include "UniformNoise.h"
#include "convolver/FFTConvolver.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

TEST (ConvolverProcess, NeitherAllocatesNorFreesNorLocks)
{
    // A long response with every stage, a head-only one, an empty one and one never initialised.
    const auto longResponse = uniformNoise (16384, 1);
    const auto shortResponse = uniformNoise (100, 2);

    std::vector<fftconvolver::FFTConvolver> convolvers (4);
    ASSERT_TRUE (convolvers[0].init (64, longResponse.data(), longResponse.size()));
    ASSERT_TRUE (convolvers[1].init (64, shortResponse.data(), shortResponse.size()));
    ASSERT_TRUE (convolvers[2].init (64, longResponse.data(), 0));

    const auto input = uniformNoise (20000, 3);
    std::vector<float> output (input.size());

    std::mt19937 engine (4);
    std::uniform_int_distribution<size_t> anyLength (1, 3000);
    std::vector<size_t> lengths = { 1, 7, 63, 64, 65, 480, 1024, 20000 };

    for (int i = 0; i < 500; ++i)
        lengths.push_back (anyLength (engine));

    allocationCounter::start();

    for (int pass = 0; pass < 2; ++pass)
    {
        for (const auto length : lengths)
            for (auto& convolver : convolvers)
                convolver.process (input.data(), output.data(), length);

        for (auto& convolver : convolvers)
            convolver.reset();
    }

    const auto counted = allocationCounter::stop();
    EXPECT_EQ (counted.allocations, 0);
    EXPECT_EQ (counted.releases, 0);
    EXPECT_EQ (counted.locks, 0);
}
