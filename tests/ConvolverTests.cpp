/*
 * Checks the partitioned convolver against a slow double-precision convolution computed directly
 * in the time domain. Most of the tests push seeded noise through process() in calls of chosen
 * lengths and then compare the whole stream, so an error that depends on where the calls are cut
 * shows up. Output buffers start as NaN and the error measure turns a non-finite sample into
 * infinity, so a sample left unwritten cannot pass. Other tests cover pure delays, unusual block
 * sizes, forgotten history, refused or empty setups, and initialisation on several threads while
 * FFTW plans elsewhere.
 */
#include "UniformNoise.h"
#include "convolver/FFTConvolver.h"
#include "convolver/FftwPlanner.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{

using fftconvolver::FFTConvolver;

// The result is as long as the input: the tail that would ring on after the last input sample is
// left out, as it is in the streamed output it is compared with.
std::vector<double> directConvolution (const std::vector<float>& ir, const std::vector<float>& input)
{
    std::vector<double> output (input.size());

    for (size_t n = 0; n < input.size(); ++n)
    {
        // Input before sample 0 counts as silence, so sample n uses at most n + 1 taps. This also
        // keeps the unsigned index n - k - lane from wrapping below zero.
        const auto taps = std::min (ir.size(), n + 1);

        // Four running sums keep the reference fast enough for the long responses.
        double sums[4] = {};
        size_t k = 0;

        for (; k + 4 <= taps; k += 4)
            for (size_t lane = 0; lane < 4; ++lane)
                sums[lane] += static_cast<double> (ir[k + lane]) * input[n - k - lane];

        // Picks up the taps left over from the groups of four. With 7 taps the loop above takes 0
        // to 3 and this one takes 4 to 6.
        for (; k < taps; ++k)
            sums[0] += static_cast<double> (ir[k]) * input[n - k];

        output[n] = sums[0] + sums[1] + sums[2] + sums[3];
    }

    return output;
}

/** Call lengths covering totalLength: a fixed length, or (for fixedLength 0) a seeded mix of
    single samples, odd sizes, exact and off-by-one block sizes and long calls.
*/
std::vector<size_t> callLengths (size_t totalLength, size_t fixedLength, unsigned seed = 7)
{
    static const size_t awkward[] = { 1, 2, 3, 7, 31, 63, 64, 65, 127, 128, 255, 256, 480, 511, 1023, 1024, 1025, 3000 };

    // The seed fixes the sequence, so a failing mix of lengths comes back on the next run, and
    // calling again with the same arguments gives the same list.
    std::mt19937 engine (seed);
    std::uniform_int_distribution<size_t> pick (0, std::size (awkward) - 1);
    std::uniform_int_distribution<size_t> anyLength (1, 2000);
    std::vector<size_t> lengths;

    for (size_t done = 0; done < totalLength;)
    {
        auto length = fixedLength;

        if (length == 0)
            length = (engine() % 2 == 0) ? awkward[pick (engine)] : anyLength (engine);

        // The last call is trimmed so that the lengths add up to exactly totalLength: 40000
        // samples in calls of 480 make 83 full calls and one of 160. It also keeps callers from
        // running past the end of their buffers.
        length = std::min (length, totalLength - done);
        lengths.push_back (length);
        done += length;
    }

    return lengths;
}

// The lengths must not add up to more than the input holds, because nothing here checks the
// bounds. Successive calls continue the same stream, so the convolver's history carries over from
// one to the next, and from whatever it processed before.
std::vector<float> processInCalls (FFTConvolver& convolver, const std::vector<float>& input, const std::vector<size_t>& lengths)
{
    std::vector<float> output (input.size(), std::numeric_limits<float>::quiet_NaN());
    size_t position = 0;

    for (const auto length : lengths)
    {
        convolver.process (input.data() + position, output.data() + position, length);
        position += length;
    }

    return output;
}

/** Largest error relative to the largest reference magnitude; NaN anywhere in the output makes it infinite. */
double relativeError (const std::vector<float>& output, const std::vector<double>& reference)
{
    double largestError = 0.0;
    double largestReference = 0.0;

    for (size_t n = 0; n < reference.size(); ++n)
    {
        if (! std::isfinite (output[n]))
            return std::numeric_limits<double>::infinity();

        largestError = std::max (largestError, std::abs (output[n] - reference[n]));
        largestReference = std::max (largestReference, std::abs (reference[n]));
    }

    // The reference must hold at least one non-zero sample, otherwise this divides by zero.
    // Scaling by the peak rather than sample by sample keeps near-zero reference values from
    // inflating the error.
    return largestError / largestReference;
}

// Relative to the reference peak, this is an error 100 dB down, which leaves room for
// single-precision rounding in the convolver.
constexpr double tolerance = 1.0e-5;

// A way of cutting the stream into calls; a fixedLength of 0 selects the seeded mix in
// callLengths.
struct CallPattern
{
    const char* name;
    size_t fixedLength;
};

const CallPattern callPatterns[] = {
    { "single samples", 1 },
    { "64-sample calls", 64 },
    { "480-sample calls", 480 },
    { "20000-sample calls", 20000 },
    { "mixed lengths", 0 },
};

class ConvolverMatchesDirectConvolution : public testing::TestWithParam<size_t>
{
};

TEST_P (ConvolverMatchesDirectConvolution, ForEveryCallPatternWithTwoIndependentChannels)
{
    const auto irLength = GetParam();
    const auto ir = uniformNoise (irLength, 1);

    // Long enough for two of the longest calls, and for the response's end to pass through
    // every stage more than once.
    const auto streamLength = std::max<size_t> (40000, 2 * irLength + 4096);
    // For the response lengths listed below the maximum is always 40000, since even 16384 taps
    // need only 2 * 16384 + 4096 = 36864. That is exactly two calls of 20000. Different seeds give
    // the channels different signals, so a mix-up between them changes the result.
    const auto left = uniformNoise (streamLength, 2);
    const auto right = uniformNoise (streamLength, 3);
    const auto expectedLeft = directConvolution (ir, left);
    const auto expectedRight = directConvolution (ir, right);

    for (const auto& pattern : callPatterns)
    {
        SCOPED_TRACE (pattern.name);

        FFTConvolver leftConvolver;
        FFTConvolver rightConvolver;
        ASSERT_TRUE (leftConvolver.init (64, ir.data(), ir.size()));
        ASSERT_TRUE (rightConvolver.init (64, ir.data(), ir.size()));

        std::vector<float> leftOutput (streamLength, std::numeric_limits<float>::quiet_NaN());
        std::vector<float> rightOutput (streamLength, std::numeric_limits<float>::quiet_NaN());
        size_t position = 0;

        // Alternating calls, as a host does for two channels, would mix the histories up if
        // any state were shared between instances.
        for (const auto length : callLengths (streamLength, pattern.fixedLength))
        {
            leftConvolver.process (left.data() + position, leftOutput.data() + position, length);
            rightConvolver.process (right.data() + position, rightOutput.data() + position, length);
            position += length;
        }

        EXPECT_LT (relativeError (leftOutput, expectedLeft), tolerance);
        EXPECT_LT (relativeError (rightOutput, expectedRight), tolerance);
    }
}

// The suffix becomes part of the test name, as in taps64, so a failure names the response length.
// GoogleTest needs these suffixes to be unique, so a length must not be listed twice.
INSTANTIATE_TEST_SUITE_P (ResponseLengths, ConvolverMatchesDirectConvolution,
                          testing::Values<size_t> (1, 63, 64, 65, 1000, 8192, 16384),
                          [] (const testing::TestParamInfo<size_t>& tested)
                          { return "taps" + std::to_string (tested.param); });

TEST (ConvolverLatency, DelayedUnitImpulseDelaysTheInputExactlyThatMuch)
{
    // Delays on both sides of each stage's first partition catch an off-by-one block in the layout.
    const size_t delays[] = { 0, 1, 63, 64, 65, 255, 256, 257, 511, 512, 513, 1023, 1024, 1025, 1536, 2047, 4095, 4096, 8191 };

    for (const auto delay : delays)
    {
        SCOPED_TRACE ("delay " + std::to_string (delay));

        // All taps are zero but the last, so convolving amounts to a shift: with a delay of 64 the
        // response has 65 taps and output sample 64 must equal input sample 0.
        std::vector<float> ir (delay + 1, 0.0f);
        ir.back() = 1.0f;

        const auto input = uniformNoise (delay + 12000, 4);
        FFTConvolver convolver;
        ASSERT_TRUE (convolver.init (64, ir.data(), ir.size()));

        const auto output = processInCalls (convolver, input, callLengths (input.size(), 0, 11));

        double largestError = 0.0;

        for (size_t n = 0; n < input.size(); ++n)
        {
            const auto expected = n >= delay ? input[n - delay] : 0.0f;
            // The error is absolute here, as the expected output is the input itself, unscaled.
            // The silent stretch before the delay is checked too, so a response that arrives early
            // fails as well.
            largestError = std::max (largestError, static_cast<double> (std::abs (output[n] - expected)));
        }

        EXPECT_LT (largestError, 1.0e-6);
    }
}

TEST (ConvolverBlockSize, AnyRequestedBlockSizeIsRoundedUpAndStaysExact)
{
    // From below the smallest head block to head blocks that leave no room for larger stages.
    const size_t blockSizes[] = { 1, 17, 48, 100, 256, 512, 1000, 4096, 65536 };

    const auto ir = uniformNoise (3000, 5);
    const auto input = uniformNoise (20000, 6);
    const auto expected = directConvolution (ir, input);

    for (const auto blockSize : blockSizes)
    {
        SCOPED_TRACE ("block size " + std::to_string (blockSize));

        FFTConvolver convolver;
        ASSERT_TRUE (convolver.init (blockSize, ir.data(), ir.size()));

        const auto output = processInCalls (convolver, input, callLengths (input.size(), 0, 12));
        EXPECT_LT (relativeError (output, expected), tolerance);
    }
}

TEST (ConvolverHistory, ReinitAndResetForgetEverythingProcessedBefore)
{
    struct Case
    {
        size_t firstLength;
        size_t secondLength;
    };

    // Shrinking and growing responses, so stale state cannot hide in buffers of the same size.
    const Case cases[] = { { 5000, 300 }, { 300, 9000 }, { 8192, 8192 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.firstLength) + " then " + std::to_string (c.secondLength) + " taps");

        const auto first = uniformNoise (c.firstLength, 8);
        const auto second = uniformNoise (c.secondLength, 9);
        // 7777 is not a multiple of 64 (121 blocks and 33 samples), so the earlier stream stops
        // with a block partly filled, and that remainder has to be forgotten too.
        const auto earlierInput = uniformNoise (7777, 10);
        const auto laterInput = uniformNoise (12000, 11);
        // One list of lengths serves all three runs. The comparisons below are exact, and cutting
        // the stream differently could change the rounding.
        const auto lengths = callLengths (laterInput.size(), 0, 13);

        FFTConvolver fresh;
        ASSERT_TRUE (fresh.init (64, second.data(), second.size()));
        const auto expected = processInCalls (fresh, laterInput, lengths);

        FFTConvolver reinitialised;
        ASSERT_TRUE (reinitialised.init (64, first.data(), first.size()));
        processInCalls (reinitialised, earlierInput, callLengths (earlierInput.size(), 0, 14));
        ASSERT_TRUE (reinitialised.init (64, second.data(), second.size()));
        // Equality is bit for bit, with no tolerance: even a faint remnant of the first response
        // or the earlier input makes this fail.
        EXPECT_EQ (processInCalls (reinitialised, laterInput, lengths), expected);

        FFTConvolver reset;
        ASSERT_TRUE (reset.init (64, second.data(), second.size()));
        processInCalls (reset, earlierInput, callLengths (earlierInput.size(), 0, 15));
        reset.reset();
        EXPECT_EQ (processInCalls (reset, laterInput, lengths), expected);
    }
}

TEST (ConvolverDegenerateSetups, OutputSilenceAndSurviveAnyCall)
{
    const auto ir = uniformNoise (2000, 16);

    // The expectedResult field is what init must return. An empty response is a valid setup and
    // succeeds, while the other cases are refused; silence is required from both kinds.
    struct Case
    {
        const char* name;
        size_t blockSize;
        const float* response;
        size_t responseLength;
        bool expectedResult;
    };

    const Case cases[] = {
        { "zero block size", 0, ir.data(), ir.size(), false },
        { "block size too large", size_t (1) << 20, ir.data(), ir.size(), false },
        { "missing response", 64, nullptr, ir.size(), false },
        { "empty response", 64, ir.data(), 0, true },
    };

    const auto input = uniformNoise (5000, 17);

    for (const auto& c : cases)
    {
        // Starting from a working convolver proves a failed re-init does not keep the old response.
        for (const bool wasWorking : { false, true })
        {
            SCOPED_TRACE (std::string (c.name) + (wasWorking ? ", after a working init" : ""));

            FFTConvolver convolver;

            if (wasWorking)
            {
                ASSERT_TRUE (convolver.init (64, ir.data(), ir.size()));
                processInCalls (convolver, input, callLengths (input.size(), 480));
            }

            EXPECT_EQ (convolver.init (c.blockSize, c.response, c.responseLength), c.expectedResult);

            const auto output = processInCalls (convolver, input, callLengths (input.size(), 0, 18));
            EXPECT_TRUE (std::all_of (output.begin(), output.end(), [] (float x)
                                      { return x == 0.0f; }));

            // A call of length zero must write nothing, not even a silent sample, so the marker
            // value has to survive.
            float untouched = 123.0f;
            convolver.process (input.data(), &untouched, 0);
            EXPECT_EQ (untouched, 123.0f);
        }
    }

    // A default-constructed convolver has to accept calls as well and write zeros, just like one
    // whose init was refused.
    FFTConvolver neverInitialised;
    const auto output = processInCalls (neverInitialised, input, callLengths (input.size(), 0, 19));
    EXPECT_TRUE (std::all_of (output.begin(), output.end(), [] (float x)
                              { return x == 0.0f; }));
}

TEST (ConvolverThreading, InitOnSeveralThreadsWhileOtherCodePlansWithFftw)
{
    // Head block sizes no other test uses, so their transforms are planned here, concurrently.
    const size_t blockSizes[] = { 2048, 8192, 16384, 32768 };
    const auto ir = uniformNoise (5000, 20);
    const auto input = uniformNoise (40000, 21);
    const auto expected = directConvolution (ir, input);

    // The plug-in does this once at start-up, before any other component plans.
    fftconvolver::makeFftwPlannerThreadSafe();

    std::atomic<bool> initialising { true };

    // Stands in for JUCE's FFTW backend, which plans without going through this library.
    std::thread otherPlanner ([&initialising]
                              {
        std::vector<float> samples (4096);
        std::vector<fftwf_complex> bins (4096);

        // The sizes run 2, 5, 8 up to 4001, then 4, 7 up to 4000, then 3, 6 up to 4002, and then
        // start again from 5. They never exceed the 4096 elements in the buffers, and planning
        // goes on until the flag drops.
        for (int size = 2; initialising; size = size % 4000 + 3)
        {
            auto plan = fftwf_plan_dft_r2c_1d (size, samples.data(), bins.data(), FFTW_ESTIMATE);
            fftwf_destroy_plan (plan);
        } });

    // Both vectors get their full size before any thread starts, so no element moves while a
    // thread uses it. The results are int because vector<bool> packs its flags into shared words,
    // and writes from several threads would then race.
    std::vector<FFTConvolver> convolvers (std::size (blockSizes));
    std::vector<int> results (std::size (blockSizes), -1);
    std::vector<std::thread> initialisers;

    for (size_t i = 0; i < std::size (blockSizes); ++i)
        initialisers.emplace_back ([&, i]
                                   { results[i] = convolvers[i].init (blockSizes[i], ir.data(), ir.size()) ? 1 : 0; });

    for (auto& thread : initialisers)
        thread.join();

    // The flag is cleared only after the initialisers have joined, so the other planner keeps
    // working for as long as any init is running.
    initialising = false;
    otherPlanner.join();

    for (size_t i = 0; i < std::size (blockSizes); ++i)
    {
        SCOPED_TRACE ("block size " + std::to_string (blockSizes[i]));
        // Results and convolvers are read here after the joins, so no other thread is still
        // writing them. The output check then shows that transforms planned under contention also
        // compute correctly.
        ASSERT_EQ (results[i], 1);

        const auto output = processInCalls (convolvers[i], input, callLengths (input.size(), 0, 22));
        EXPECT_LT (relativeError (output, expected), tolerance);
    }
}

} // namespace
