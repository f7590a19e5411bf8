#include "cli/BatchJob.h"

#include "cli/AudioInput.h"
#include "cli/OutputContainer.h"
#include "cli/ParameterOptions.h"
#include "cli/SideAnalysis.h"
#include "cli/TargetLoudness.h"
#include "engine/ChannelPlan.h"

#include <atomic>
#include <future>
#include <sstream>
#include <thread>

namespace
{
using Quillmatch::MatchingCore;

struct Outcome
{
    std::optional<Failure> failure;
    juce::String out;
    juce::String err;
};

// The targets' engine: the first correction's target, and the second's in
// Mid/Side and Left/Right.
struct TargetEngine
{
    std::unique_ptr<MatchingCore> engine;
    bool apart = false;
    std::optional<double> loudnessLufs;
};

std::unique_ptr<MatchingCore> targetEngine (const MatchRequest& request, int rate)
{
    auto engine = std::make_unique<MatchingCore>();
    applyParameters (*engine, request.parameters, rate);
    return engine;
}

// The targets, analysed once as a single run analyses them.
std::variant<TargetEngine, Failure> analyseTargets (const MatchRequest& request, Progress& progress, juce::StringArray& notes, juce::StringArray& warnings)
{
    std::vector<std::unique_ptr<AudioInput>> targets;
    std::vector<AudioInput*> analysed;

    for (const auto& file : request.targets)
    {
        auto opened = AudioInput::open (file, "target");

        if (const auto* failure = std::get_if<Failure> (&opened))
            return *failure;

        targets.push_back (std::move (std::get<std::unique_ptr<AudioInput>> (opened)));
        analysed.push_back (targets.back().get());
    }

    const auto rate = targets.front()->sampleRate();
    TargetEngine analysedTarget { targetEngine (request, rate), Quillmatch::channelPlan (request.matchMode).apart(), std::nullopt };

    {
        std::optional<TargetLoudness> metering;

        if (request.loudness.has_value() && request.loudness->matchTarget)
            metering.emplace (analysed);

        if (auto failure = analyseSides ({ *analysedTarget.engine, analysedTarget.apart, request.matchMode }, analysed, nullptr, progress, notes))
            return *failure;

        if (metering.has_value())
            analysedTarget.loudnessLufs = metering->integratedLufs();
    }

    for (const auto& target : targets)
        warnings.addArray (target->warnings());

    return analysedTarget;
}

// Frames the whole batch will go through: each target once, each source
// analysed and rendered (twice with --ceiling or --loudness). A stream (a
// pipe, a device) can be read only once, by its run, and is not counted.
juce::int64 batchFrames (const MatchRequest& request)
{
    juce::int64 frames = 0;
    const auto passes = request.ceilingDbfs.has_value() || request.loudness.has_value() ? 3 : 2;

    for (const auto& [files, times] : { std::pair { &request.targets, 1 }, std::pair { &request.sources, passes } })
        for (const auto& file : *files)
        {
            if (StreamCopy::isStream (file))
                continue;

            if (auto opened = AudioInput::open (file, {}); std::holds_alternative<std::unique_ptr<AudioInput>> (opened))
                frames += times * std::get<std::unique_ptr<AudioInput>> (opened)->length();
        }

    return frames;
}

void print (std::ostream& stream, const juce::String& text)
{
    if (text.isNotEmpty())
        stream << text;
}
} // namespace

std::optional<Failure> runBatch (const MatchRequest& request, Console& console)
{
    const auto& sources = request.sources;

    // A folder named for the results is made, as mkdir -p would, and goes
    // again (with the folders made for it) when nothing was written into it.
    juce::Array<juce::File> madeFolders;

    if (! request.outDir.isDirectory())
    {
        if (request.outDir.exists())
            return Failure { ExitCode::cannotWrite, "--out-dir " + request.outDir.getFullPathName() + " is a file, not a folder" };

        for (auto folder = request.outDir; ! folder.exists(); folder = folder.getParentDirectory())
            madeFolders.add (folder);

        if (const auto made = request.outDir.createDirectory(); made.failed())
            return Failure { ExitCode::cannotWrite, "cannot make the folder " + request.outDir.getFullPathName() + ": " + made.getErrorMessage() };
    }

    const auto removeMadeFolders = [&madeFolders]
    {
        for (const auto& folder : madeFolders)
            if (folder.isDirectory() && folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0)
                folder.deleteFile();
    };

    Progress progress (console.out, ! request.quiet && console.outIsTerminal, batchFrames (request));
    progress.fixPhase ("Matching " + juce::String (static_cast<int> (sources.size())) + (sources.size() == 1 ? " file" : " files"));

    std::promise<TargetResponses> target;
    SharedTarget shared { target.get_future().share(), progress };
    std::vector<Outcome> outcomes (sources.size());
    std::atomic<size_t> next { 0 };

    const auto work = [&]
    {
        for (auto i = next++; i < sources.size(); i = next++)
        {
            auto one = request;
            one.targets.clear();
            one.sources = { sources[i] };
            one.outDir = juce::File();
            one.out = batchOutputFor (request.outDir, sources[i]);
            one.oneOfBatch = true;

            std::ostringstream out, err;
            Console quiet { out, err, false };

            // A curve costs nothing to load: each run loads its own.
            outcomes[i].failure = runMatch (one, quiet, hasTargetCurve (request) ? nullptr : &shared);
            outcomes[i].out = out.str();
            outcomes[i].err = err.str();
        }
    };

    const auto cores = static_cast<size_t> (std::max (1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> workers;

    for (size_t w = 0; w < std::min (cores, sources.size()); ++w)
        workers.emplace_back (work);

    // The runs analyse their sources meanwhile, and wait for the target only
    // to build their corrections.
    juce::StringArray notes, warnings;
    auto analysed = hasTargetCurve (request) ? std::variant<TargetEngine, Failure> (TargetEngine {}) : analyseTargets (request, progress, notes, warnings);
    const auto* analysedTarget = std::get_if<TargetEngine> (&analysed);

    if (analysedTarget == nullptr || analysedTarget->engine == nullptr)
        target.set_value ({});
    else
    {
        const auto& engine = *analysedTarget->engine;
        target.set_value ({ &engine.targetResponse, analysedTarget->apart ? &engine.correction (1).targetResponse : nullptr, analysedTarget->loudnessLufs });
    }

    for (auto& worker : workers)
        worker.join();

    progress.finish();

    if (const auto* failure = std::get_if<Failure> (&analysed))
    {
        removeMadeFolders();
        return *failure;
    }

    for (const auto& line : warnings)
        console.err << "quillmatch: warning: " << line << "\n";

    if (! request.quiet)
        for (const auto& line : notes)
            console.out << line << "\n";

    auto failed = 0;

    for (const auto& outcome : outcomes)
    {
        print (console.err, outcome.err);

        if (outcome.failure.has_value())
        {
            console.err << "quillmatch: " << outcome.failure->message << "\n";
            ++failed;
        }
        else if (! request.quiet)
        {
            print (console.out, outcome.out);
        }
    }

    if (failed == static_cast<int> (sources.size()))
    {
        removeMadeFolders();
        return Failure { ExitCode::someFailed, sources.size() == 1 ? juce::String ("the source could not be matched; nothing was written")
                                                                   : "none of the " + juce::String (failed) + " sources could be matched; nothing was written" };
    }

    if (failed > 0)
        return Failure { ExitCode::someFailed, juce::String (failed) + " of " + juce::String (static_cast<int> (sources.size()))
                                                   + (sources.size() == 1 ? " source" : " sources") + " could not be matched; the others were written to " + request.outDir.getFullPathName() };

    if (! request.quiet)
        console.out << "Matched " << static_cast<int> (sources.size()) << (sources.size() == 1 ? " file" : " files") << " into " << request.outDir.getFullPathName() << "\n";

    return {};
}
