#include "cli/ParallelCapture.h"

#include "engine/RecordingAnalysis.h"

#include <thread>

using Quillmatch::SpectrumController;

BothSides captureBothSides (SpectrumController& engine, AudioInput& target, AudioInput& source, Progress& progress)
{
    auto sourceEngine = Quillmatch::engineWithSettingsOf (engine);
    std::variant<Quillmatch::RecordingAnalysis, Failure> sourceResult;

    std::thread sourceThread ([&]
                              { sourceResult = captureFile (*sourceEngine, source, Quillmatch::Side::source, progress); });
    auto targetResult = captureFile (engine, target, Quillmatch::Side::target, progress);
    sourceThread.join();

    {
        const std::scoped_lock guard (engine.engineLock);
        engine.sourceResponse = sourceEngine->sourceResponse;
        engine.sourceGateDb = sourceEngine->sourceGateDb;
    }

    // Played one after the other, the live history would end with the source.
    auto sourceFrames = sourceEngine->copyLiveFrames();
    const std::scoped_lock guard (engine.liveFramesLock);
    engine.liveFrames = std::move (sourceFrames);
    return { std::move (targetResult), std::move (sourceResult) };
}
