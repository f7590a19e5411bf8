#include "cli/SideAnalysis.h"

#include "cli/ParallelCapture.h"

namespace
{
using Quillmatch::SpectrumController;

std::optional<Failure> checkCapture (const std::variant<Quillmatch::RecordingAnalysis, Failure>& captured, const AudioInput& input, Quillmatch::Side side, juce::StringArray& notes)
{
    if (const auto* failure = std::get_if<Failure> (&captured))
        return *failure;

    const auto count = std::get<Quillmatch::RecordingAnalysis> (captured);
    const auto name = juce::String (Quillmatch::sideName (side)) + " " + input.file().getFullPathName();

    if (count.accepted == 0 && count.windows == 0)
        return Failure { ExitCode::nothingToMatch, "the " + name + " is shorter than one analysis window (" + juce::String (SpectrumController::fftSize)
                                                       + " samples, " + juce::String (SpectrumController::fftSize / static_cast<double> (input.sampleRate()), 2)
                                                       + " s at " + juce::String (input.sampleRate()) + " Hz): nothing to match" };

    if (count.accepted == 0)
        return Failure { ExitCode::nothingToMatch, "nothing in the " + name + " passed the level gate (it is silent, or quieter than -90 dBFS): nothing to match" };

    notes.add (juce::String (Quillmatch::sideTitle (side)) + " " + input.file().getFullPathName() + ": " + juce::String (count.windows)
               + " windows analysed, " + juce::String (count.accepted) + " passed the level gate");
    return {};
}
} // namespace

std::optional<Failure> analyseSides (SpectrumController& engine, const std::vector<AudioInput*>& targets, AudioInput* source, Progress& progress,
                                     juce::StringArray& notes)
{
    if (targets.size() == 1 && source != nullptr)
    {
        progress.setPhase ("Analysing the target and the source");
        const auto both = captureBothSides (engine, *targets.front(), *source, progress);

        if (auto failure = checkCapture (both.target, *targets.front(), Quillmatch::Side::target, notes))
            return failure;

        return checkCapture (both.source, *source, Quillmatch::Side::source, notes);
    }

    for (auto* target : targets)
    {
        progress.setPhase (targets.size() == 1 ? juce::String ("Analysing the target") : "Analysing the target " + target->file().getFileName());

        if (auto failure = checkCapture (captureFile (engine, *target, Quillmatch::Side::target, progress), *target, Quillmatch::Side::target, notes))
            return failure;
    }

    if (source != nullptr)
    {
        progress.setPhase ("Analysing the source");
        return checkCapture (captureFile (engine, *source, Quillmatch::Side::source, progress), *source, Quillmatch::Side::source, notes);
    }

    return {};
}
