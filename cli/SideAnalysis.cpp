#include "cli/SideAnalysis.h"

#include "cli/ParallelCapture.h"

namespace
{
using Quillmatch::SpectrumController;

std::optional<Failure> checkCapture (const std::variant<Quillmatch::RecordingAnalysis, Failure>& captured, const MatchEngines& engines, const AudioInput& input,
                                     Quillmatch::Side side, juce::StringArray& notes)
{
    if (const auto* failure = std::get_if<Failure> (&captured))
        return *failure;

    const auto count = std::get<Quillmatch::RecordingAnalysis> (captured);
    const auto name = juce::String (Quillmatch::sideName (side)) + " " + input.file().getFullPathName();

    const auto window = Quillmatch::analysisSizeAt (input.sampleRate());

    if (count.accepted == 0 && count.windows == 0)
        return Failure { ExitCode::nothingToMatch, "the " + name + " is shorter than one analysis window (" + juce::String (window)
                                                       + " samples, " + juce::String (window / static_cast<double> (input.sampleRate()), 2)
                                                       + " s at " + juce::String (input.sampleRate()) + " Hz): nothing to match" };

    if (count.accepted == 0)
        return Failure { ExitCode::nothingToMatch, "nothing in the " + name + " passed the level gate (it is silent, or quieter than -90 dBFS): nothing to match" };

    auto passed = juce::String (count.accepted) + " passed the level gate";

    if (engines.second != nullptr)
    {
        const auto listeners = engines.listeners();
        const juce::String first (signalName (listeners[0].signal));
        const juce::String second (signalName (listeners[1].signal));
        const auto monoSide = input.numChannels() == 1 && listeners[1].signal == Quillmatch::HeardSignal::side;

        if (count.secondAccepted == 0)
            return Failure { ExitCode::nothingToMatch, "nothing in the " + second + " of the " + name + " passed the level gate (it is silent"
                                                           + (monoSide ? ", as a mono file's side is" : "") + "): nothing to match" };

        passed << " in the " << first << " and " << count.secondAccepted << " in the " << second;
    }

    notes.add (juce::String (Quillmatch::sideTitle (side)) + " " + input.file().getFullPathName() + ": " + juce::String (count.windows) + " windows analysed, " + passed);
    return {};
}
} // namespace

std::optional<Failure> analyseSides (const MatchEngines& engines, const std::vector<AudioInput*>& targets, AudioInput* source, Progress& progress,
                                     juce::StringArray& notes)
{
    if (targets.size() == 1 && source != nullptr)
    {
        progress.setPhase ("Analysing the target and the source");
        const auto both = captureBothSides (engines, *targets.front(), *source, progress);

        if (auto failure = checkCapture (both.target, engines, *targets.front(), Quillmatch::Side::target, notes))
            return failure;

        return checkCapture (both.source, engines, *source, Quillmatch::Side::source, notes);
    }

    for (auto* target : targets)
    {
        progress.setPhase (targets.size() == 1 ? juce::String ("Analysing the target") : "Analysing the target " + target->file().getFileName());

        if (auto failure = checkCapture (captureFile (engines, *target, Quillmatch::Side::target, progress), engines, *target, Quillmatch::Side::target, notes))
            return failure;
    }

    if (source != nullptr)
    {
        progress.setPhase ("Analysing the source");
        return checkCapture (captureFile (engines, *source, Quillmatch::Side::source, progress), engines, *source, Quillmatch::Side::source, notes);
    }

    return {};
}
