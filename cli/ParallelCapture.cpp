#include "cli/ParallelCapture.h"

#include <thread>

namespace
{
using Quillmatch::SpectrumController;

std::unique_ptr<SpectrumController> engineWithSettingsOf (SpectrumController& engine)
{
    auto copy = std::make_unique<SpectrumController> (false);

    for (size_t index = 0; index < engine.paramValues.size(); ++index)
        copy->paramValues[index].store (engine.paramValues[index].load());

    copy->hostSampleRate.store (engine.hostSampleRate.load());
    copy->ReapplyAllParams();
    return copy;
}
} // namespace

BothSides captureBothSides (SpectrumController& engine, AudioInput& target, AudioInput& source, Progress& progress)
{
    auto sourceEngine = engineWithSettingsOf (engine);
    std::variant<CaptureCount, Failure> sourceResult;

    std::thread sourceThread ([&]
                              { sourceResult = captureFile (*sourceEngine, source, true, progress); });
    auto targetResult = captureFile (engine, target, false, progress);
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
