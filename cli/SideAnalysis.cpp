#include "cli/SideAnalysis.h"

#include "cli/ParallelCapture.h"

#include <algorithm>
#include <cmath>

namespace
{
using Quillmatch::MatchingCore;

// Whether a stereo file's channels are loud though their sum (the mono mix,
// the mid) is not: its left and right cancel, one being the other inverted.
// Read again only when the level gate let nothing of the sum through.
bool cancelsWhenSummed (AudioInput& input)
{
    if (input.numChannels() != 2)
        return false;

    constexpr int blockSize = 65536;
    juce::AudioBuffer<float> block (2, blockSize);
    auto channelPeak = 0.0f;
    auto sumPeak = 0.0f;

    for (juce::int64 start = 0;;)
    {
        const auto numRead = input.read (block, start, blockSize);

        if (numRead <= 0)
            break;

        for (int i = 0; i < numRead; ++i)
        {
            const auto left = block.getSample (0, i);
            const auto right = block.getSample (1, i);
            channelPeak = std::max ({ channelPeak, std::abs (left), std::abs (right) });
            sumPeak = std::max (sumPeak, std::abs (left + right) * 0.5f);
        }

        start += numRead;
    }

    return channelPeak > juce::Decibels::decibelsToGain (-90.0f) && sumPeak < channelPeak * 0.001f;
}

std::optional<Failure> checkCapture (const std::variant<Quillmatch::RecordingAnalysis, Failure>& captured, const MatchCorrections& corrections, AudioInput& input,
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
    {
        const auto hearsMid = ! corrections.apart || corrections.listeners()[0].signal == Quillmatch::HeardSignal::mid;

        if (hearsMid && cancelsWhenSummed (input))
            return Failure { ExitCode::nothingToMatch, "the " + name + " is loud, but its left and right cancel in the "
                                                           + (! corrections.apart ? "mono mix the match hears" : "mid")
                                                           + " (one is the other inverted): nothing to match; fix its polarity, or match it per channel (--match-mode left-right)" };

        return Failure { ExitCode::nothingToMatch, "nothing in the " + (! corrections.apart ? name : signalName (corrections.listeners()[0].signal) + juce::String (" of the ") + name)
                                                       + " passed the level gate (it is silent, or quieter than -90 dBFS): nothing to match" };
    }

    auto passed = juce::String (count.accepted) + " passed the level gate";

    if (corrections.apart)
    {
        const auto listeners = corrections.listeners();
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

std::optional<Failure> analyseSides (const MatchCorrections& corrections, const std::vector<AudioInput*>& targets, AudioInput* source, Progress& progress,
                                     juce::StringArray& notes)
{
    if (targets.size() == 1 && source != nullptr)
    {
        progress.setPhase ("Analysing the target and the source");
        const auto both = captureBothSides (corrections, *targets.front(), *source, progress);

        if (auto failure = checkCapture (both.target, corrections, *targets.front(), Quillmatch::Side::target, notes))
            return failure;

        return checkCapture (both.source, corrections, *source, Quillmatch::Side::source, notes);
    }

    for (auto* target : targets)
    {
        progress.setPhase (targets.size() == 1 ? juce::String ("Analysing the target") : "Analysing the target " + target->file().getFileName());

        if (auto failure = checkCapture (captureFile (corrections, *target, Quillmatch::Side::target, progress), corrections, *target, Quillmatch::Side::target, notes))
            return failure;
    }

    if (source != nullptr)
    {
        progress.setPhase ("Analysing the source");
        return checkCapture (captureFile (corrections, *source, Quillmatch::Side::source, progress), corrections, *source, Quillmatch::Side::source, notes);
    }

    return {};
}
