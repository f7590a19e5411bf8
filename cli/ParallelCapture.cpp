#include "cli/ParallelCapture.h"

#include <thread>

using Quillmatch::MatchingCore;

namespace
{
void takeSource (MatchingCore& engine, MatchingCore& copy, int corrections)
{
    for (int index = 0; index < corrections; ++index)
        engine.replaceSide (Quillmatch::Side::source, copy.sideCopy (Quillmatch::Side::source, index), copy.correction (index).sourceGateDb, index);

    // Played one after the other, the live history would end with the source.
    engine.replaceLiveFrames (copy.copyLiveFrames());
}
} // namespace

BothSides captureBothSides (const MatchCorrections& corrections, AudioInput& target, AudioInput& source, Progress& progress)
{
    const auto copy = Quillmatch::coreWithSettingsOf (corrections.core);
    const MatchCorrections copies { *copy, corrections.apart, corrections.mode };
    std::variant<Quillmatch::RecordingAnalysis, Failure> sourceResult;

    std::thread sourceThread ([&]
                              { sourceResult = captureFile (copies, source, Quillmatch::Side::source, progress); });
    auto targetResult = captureFile (corrections, target, Quillmatch::Side::target, progress);
    sourceThread.join();

    takeSource (corrections.core, *copy, static_cast<int> (corrections.listeners().size()));

    return { std::move (targetResult), std::move (sourceResult) };
}
