#include "plugin/FileAnalysis.h"

#include "engine/ChannelPlan.h"
#include "engine/RecordingAnalysis.h"
#include "engine/RecordingRates.h"
#include "files/AudioFileDecoder.h"

FileAnalysis::FileAnalysis (Quillmatch::SpectrumController& controller)
    : engine (controller)
{
}

FileAnalysis::~FileAnalysis()
{
    cancel();
}

void FileAnalysis::start (const juce::File& file, Quillmatch::Side side)
{
    cancel();
    stop.store (false);
    done.store (0.0f);
    runningSide.store (Quillmatch::sideIndex (side));
    const auto generation = engine.sideGeneration (side);
    worker = std::thread ([this, file, side, generation]
                          { run (file, side, generation); });
}

void FileAnalysis::cancel()
{
    stop.store (true);

    if (worker.joinable())
        worker.join();

    runningSide.store (-1);
}

bool FileAnalysis::isRunningFor (Quillmatch::Side side) const noexcept
{
    return runningSide.load() == Quillmatch::sideIndex (side);
}

juce::String FileAnalysis::takeFailure()
{
    const std::scoped_lock guard (failureLock);
    return std::exchange (failure, {});
}

void FileAnalysis::fail (const juce::String& reason)
{
    const std::scoped_lock guard (failureLock);
    failure = reason;
}

void FileAnalysis::run (juce::File file, Quillmatch::Side side, std::uint32_t generation)
{
    using namespace Quillmatch;
    const auto name = file.getFileName();
    auto opened = AudioFileDecoder::open (std::make_unique<juce::FileInputStream> (file));

    if (const auto* reason = std::get_if<juce::String> (&opened))
    {
        fail (name + " could not be decoded as audio (" + *reason + ")");
        runningSide.store (-1);
        return;
    }

    auto& decoder = *std::get<std::unique_ptr<AudioFileDecoder>> (opened);

    if (! isRecordingRate (decoder.sampleRate()))
    {
        fail (name + recordingRateRefusal (decoder.sampleRate()));
        runningSide.store (-1);
        return;
    }

    if (decoder.numChannels() > 2)
    {
        fail (name + " has " + juce::String (decoder.numChannels()) + " channels; only mono and stereo files can be analysed");
        runningSide.store (-1);
        return;
    }

    // A private matching core with the same settings hears the file, so the
    // live
    // capture rings and the worker are never touched; matched per channel,
    // each of its corrections hears its own signal.
    const auto mode = engine.matchMode.load();
    auto analyser = coreWithSettingsOf (engine);
    const auto listeners = listenersFor (*analyser, mode, channelPlan (mode).apart());

    const auto length = decoder.length();
    const auto analysed = analyseRecording (
        *analyser, listeners, side, decoder.sampleRate(), decoder.numChannels(), length,
        [&decoder] (juce::AudioBuffer<float>& buffer, juce::int64 start, int numFrames)
        { return decoder.read (buffer, start, numFrames); },
        [this, length, side, generation] (juce::int64 framesDone)
        {
            done.store (static_cast<float> (static_cast<double> (framesDone) / static_cast<double> (std::max<juce::int64> (length, 1))));
            return ! stop.load() && engine.sideGeneration (side) == generation;
        });

    if (analysed.stopped)
    {
        runningSide.store (-1);
        return;
    }

    if (analysed.readFailed)
        fail ("The samples of " + name + " could not be read");
    else if (analysed.windows == 0)
        fail (name + " is shorter than one analysis window (" + juce::String (Quillmatch::analysisSizeAt (decoder.sampleRate())) + " samples)");
    else if (analysed.accepted == 0)
        fail (name + " is silent: nothing in it rose above the level gate");
    else
    {
        // The side may have been replaced since the last progress report;
        // every correction's is added at once, or none.
        std::vector<const FrequencyResponse*> added;

        for (const auto& listener : listeners)
            added.push_back (&analyser->correction (listener.correction).response (side));

        if (! engine.addToSide (side, added, generation))
        {
            runningSide.store (-1);
            return;
        }

        engine.updateCounter.fetch_add (1);
    }

    runningSide.store (-1);
}
