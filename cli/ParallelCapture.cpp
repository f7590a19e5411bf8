#include "cli/ParallelCapture.h"

#include <thread>

using Quillmatch::SpectrumController;

namespace
{
void takeSource (SpectrumController& engine, SpectrumController& copy)
{
    engine.replaceSide (Quillmatch::Side::source, copy.sideCopy (Quillmatch::Side::source), copy.sourceGateDb);

    // Played one after the other, the live history would end with the source.
    auto sourceFrames = copy.copyLiveFrames();
    const std::scoped_lock guard (engine.liveFramesLock);
    engine.liveFrames = std::move (sourceFrames);
}
} // namespace

BothSides captureBothSides (const MatchEngines& engines, AudioInput& target, AudioInput& source, Progress& progress)
{
    const auto firstCopy = Quillmatch::engineWithSettingsOf (engines.first);
    const auto secondCopy = engines.second != nullptr ? Quillmatch::engineWithSettingsOf (*engines.second) : nullptr;
    const MatchEngines copies { *firstCopy, secondCopy.get(), engines.mode };
    std::variant<Quillmatch::RecordingAnalysis, Failure> sourceResult;

    std::thread sourceThread ([&]
                              { sourceResult = captureFile (copies, source, Quillmatch::Side::source, progress); });
    auto targetResult = captureFile (engines, target, Quillmatch::Side::target, progress);
    sourceThread.join();

    takeSource (engines.first, *firstCopy);

    if (engines.second != nullptr)
        takeSource (*engines.second, *secondCopy);

    return { std::move (targetResult), std::move (sourceResult) };
}
