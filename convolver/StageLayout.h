#pragma once

#include <cstddef>
#include <vector>

namespace fftconvolver
{

/** Which part of the response one stage convolves, and with which block size. */
struct StageSpec
{
    size_t blockSize = 0;
    size_t responseOffset = 0;
    size_t responseLength = 0;
    size_t initialFill = 0;
};

/** Splits a response of irLength samples into a head stage of headBlockSize followed by stages
    of growing block size, each starting exactly one of its own blocks into the response.

    Starting a stage at an offset equal to its block size means the block that has just been
    completed first contributes to the very next output sample, so a stage only ever works at
    its own block boundaries and adds no latency.

    Block sizes grow eightfold and never exceed 1024 samples, because the largest pair of
    transforms has to fit inside a single host callback. With the usual 64-sample head that
    gives one later stage of 512-sample blocks: measured against fourfold growth (64, 256,
    1024) and a 1024-sample head stage, it was as fast on average with 8192 taps and took half
    as long in its slowest callback, as FFTW's 2048-point transforms cost more per sample than
    the multiply-adds they save.
*/
std::vector<StageSpec> planStages (size_t headBlockSize, size_t irLength);

} // namespace fftconvolver
