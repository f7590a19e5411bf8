#include "cli/MatchInputs.h"

#include "cli/InputChecks.h"
#include "engine/CurveSide.h"
#include "engine/RecordingRates.h"
#include "files/CurveFile.h"
#include "files/SpectrumFile.h"
#include "files/TextFileReading.h"

#include <algorithm>
#include <cmath>

namespace
{
struct RatedInput
{
    juce::String name;
    int sampleRate;
};

// A spectrum holds magnitudes at a rate audio is recorded at: a file with
// none of either, a negative or non-finite value, or only zeros, cannot be
// matched against.
std::optional<Failure> impossibleValues (const juce::File& file, const juce::String& name)
{
    const auto contents = SpectrumFile::parse (readTextFile (file));
    const auto flaw = SpectrumFile::findFlaw (contents);
    using Kind = SpectrumFile::Flaw::Kind;

    if (flaw.kind == Kind::wrongCount)
        return Failure { ExitCode::badInput, name + " is not a spectrum file (a sample-rate line, then " + juce::String (SpectrumFile::storedBins) + " values)" };

    if (contents.sampleRate <= 0)
        return Failure { ExitCode::badInput, name + " has no sample rate on its first line" };

    switch (flaw.kind)
    {
        case Kind::rate:
            return Failure { ExitCode::badInput, "the " + name + Quillmatch::recordingRateRefusal (contents.sampleRate) };
        case Kind::notFinite:
        case Kind::negative:
            return Failure { ExitCode::badInput, name + " holds " + (flaw.kind == Kind::negative ? juce::String (flaw.value) : juce::String ("a value that is not a finite number"))
                                                     + " at line " + juce::String (flaw.line) + "; a spectrum holds magnitudes, none below zero" };
        case Kind::onlyZeros:
            return Failure { ExitCode::badInput, name + " holds only zeros: a spectrum of silence, with nothing to match" };
        case Kind::notANumber:
            return Failure { ExitCode::badInput, name + " holds " + flaw.text + " at line " + juce::String (flaw.line) + ", which is not a number" };
        case Kind::unevenLine:
            return Failure { ExitCode::badInput, name + " holds " + juce::String (flaw.count + 1) + " values at line " + juce::String (flaw.line)
                                                     + ", where a spectrum's lines hold 1, 3 or 5 alike" };
        case Kind::none:
        case Kind::wrongCount:
            break;
    }

    return {};
}

// Loads a spectrum file through the plug-in's own loader.
std::variant<int, Failure> loadSpectrum (const juce::File& file, const juce::String& role, Quillmatch::MatchingCore& engine, Quillmatch::Side side)
{
    if (auto failure = checkReadable (file, role))
        return *failure;

    const auto name = role + " " + file.getFullPathName();

    if (auto impossible = impossibleValues (file, name))
        return *impossible;

    const auto loaded = SpectrumFile::load (file, engine, side);

    if (! loaded.loaded)
        return Failure { ExitCode::badInput, name + " is not a spectrum file (a sample-rate line, then " + juce::String (SpectrumFile::storedBins) + " values)" };

    return loaded.fileRate;
}

// The target curve on the host's grid, at no level of its own.
std::optional<Failure> loadTargetCurve (const MatchRequest& request, Quillmatch::MatchingCore& engine, MatchInputs& inputs)
{
    auto points = Quillmatch::slopeCurve (request.targetSlope.value_or (0.0));

    if (request.targetSlope.has_value())
    {
        inputs.conversions.add ("Target slope: " + juce::String (*request.targetSlope, 1) + " dB per octave");
    }
    else
    {
        const auto& file = request.targetCurve;

        if (auto failure = checkReadable (file, "target curve"))
            return failure;

        auto read = CurveFile::read (file);

        if (const auto* reason = std::get_if<juce::String> (&read))
            return Failure { ExitCode::badInput, "the target curve " + file.getFullPathName() + " " + *reason };

        points = std::get<std::vector<Quillmatch::CurvePoint>> (read);
        inputs.conversions.add ("Target curve " + file.getFullPathName() + ": " + juce::String (static_cast<int> (points.size())) + " points from "
                                + juce::String (points.front().hz, 1) + " Hz to " + juce::String (points.back().hz, 1) + " Hz");
    }

    engine.loadHalfSpectrum (Quillmatch::Side::target, Quillmatch::curveHalfSpectrum (points, inputs.hostSampleRate), inputs.hostSampleRate, true);
    return {};
}
} // namespace

std::variant<MatchInputs, Failure> openInputs (const MatchRequest& request, Quillmatch::MatchingCore& engine)
{
    MatchInputs inputs;
    std::vector<RatedInput> rated;

    // In order of precedence for the host rate: the source before the target.
    const auto openSide = [&] (const std::vector<juce::File>& audio, const juce::File& spectrum, Quillmatch::Side side) -> std::optional<Failure>
    {
        const juce::String role (Quillmatch::sideName (side));

        for (const auto& file : audio)
        {
            auto opened = AudioInput::open (file, role);

            if (const auto* failure = std::get_if<Failure> (&opened))
                return *failure;

            auto input = std::move (std::get<std::unique_ptr<AudioInput>> (opened));
            rated.push_back ({ role + " " + file.getFullPathName(), input->sampleRate() });

            if (side == Quillmatch::Side::source)
                inputs.source = std::move (input);
            else
                inputs.targets.push_back (std::move (input));
        }

        if (isGiven (spectrum))
        {
            const auto loaded = loadSpectrum (spectrum, role + " spectrum", engine, side);

            if (const auto* failure = std::get_if<Failure> (&loaded))
                return *failure;

            rated.push_back ({ role + " spectrum " + spectrum.getFullPathName(), std::get<int> (loaded) });
        }

        return {};
    };

    if (auto failure = openSide (request.sources, request.sourceSpectrum, Quillmatch::Side::source))
        return *failure;

    if (auto failure = openSide (request.targets, request.targetSpectrum, Quillmatch::Side::target))
        return *failure;

    // The match runs at the source's rate; a side at another rate is read on
    // its grid, so its bins keep their frequencies.
    const auto& host = rated.front();

    for (const auto& input : rated)
        if (input.sampleRate != host.sampleRate)
            inputs.conversions.add ("The " + input.name + " at " + juce::String (input.sampleRate) + " Hz was converted to the " + juce::String (host.sampleRate)
                                    + " Hz of the match");

    inputs.hostSampleRate = host.sampleRate;

    if (hasTargetCurve (request))
        if (auto failure = loadTargetCurve (request, engine, inputs))
            return *failure;

    return inputs;
}
