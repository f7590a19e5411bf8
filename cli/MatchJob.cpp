#include "cli/MatchJob.h"

#include "cli/BandEdgeNotes.h"
#include "cli/CorrectionFailure.h"
#include "cli/CorrectionLimits.h"
#include "cli/CurveReport.h"
#include "cli/MatchInputs.h"
#include "cli/OfflineRender.h"
#include "cli/OutputContainer.h"
#include "cli/OutputLevel.h"
#include "cli/OutputNames.h"
#include "cli/ParameterOptions.h"
#include "cli/PlotImage.h"
#include "cli/SideAnalysis.h"
#include "cli/StagedOutputs.h"
#include "cli/TargetLoudness.h"
#include "engine/ChannelPlan.h"
#include "files/AudioFileEncoder.h"
#include "files/IrWavFile.h"
#include "files/SpectrumFile.h"

namespace
{
using Quillmatch::MatchingCore;
using Quillmatch::Side;

// Shorter runs finish before a bar would be worth drawing.
constexpr double progressFromSeconds = 10.0;

IrWavFile::SampleFormat irFormat (OutputBits bits)
{
    switch (bits)
    {
        case OutputBits::int16:
            return IrWavFile::SampleFormat::int16;
        case OutputBits::float32:
            return IrWavFile::SampleFormat::float32;
        case OutputBits::int24:
            break;
    }

    return IrWavFile::SampleFormat::int24;
}

int bitsPerSample (OutputBits bits)
{
    switch (bits)
    {
        case OutputBits::int16:
            return 16;
        case OutputBits::float32:
            return 32;
        case OutputBits::int24:
            break;
    }

    return 24;
}

// How messages name an export: a curve, or the stereo response.
const char* exportRole (ExportFormat format)
{
    return format == ExportFormat::stereoIr ? OutputNames::stereoImpulseResponse : OutputNames::curve;
}

// A line of the closing summary: "Matched audio: /path (details)".
juce::String noteLine (const char* name, const juce::File& file, const juce::String& details = {})
{
    const juce::String text (name);
    return text.substring (0, 1).toUpperCase() + text.substring (1) + ": " + file.getFullPathName() + (details.isEmpty() ? "" : " (" + details + ")");
}

class MatchJob
{
public:
    MatchJob (const MatchRequest& matchRequest, Console& matchConsole, const SharedTarget* sharedTarget)
        : request (matchRequest), console (matchConsole), shared (sharedTarget)
    {
    }

    std::optional<Failure> run()
    {
        auto opened = openInputs (request, engine);

        if (const auto* failure = std::get_if<Failure> (&opened))
            return *failure;

        inputs = std::move (std::get<MatchInputs> (opened));
        notes.addArray (inputs.conversions);
        configureEngine();
        auto failure = stageOutputs();

        if (! failure.has_value())
            failure = analyseAndWrite();

        if (ownProgress != nullptr)
            ownProgress->finish();

        if (! failure.has_value())
            failure = outputs.commit();

        if (failure.has_value())
            return failure;

        juce::StringArray allWarnings;

        for (const auto& target : inputs.targets)
            allWarnings.addArray (target->warnings());

        if (inputs.source != nullptr)
            allWarnings.addArray (inputs.source->warnings());

        // In a batch the lines of every source land together: each says
        // whose correction or audio it is about.
        for (const auto& line : warnings)
            allWarnings.add (request.oneOfBatch ? "for the source " + inputs.source->file().getFullPathName() + ", " + line : line);

        // Only now, so no message lands in the middle of the progress bar.
        for (const auto& line : allWarnings)
            console.err << "quillmatch: warning: " << line << "\n";

        if (! request.quiet)
            for (const auto& line : notes)
                console.out << line << "\n";

        if (request.report)
            console.out << curveReport (engine.takeSnapshot());

        return {};
    }

private:
    // In Mid/Side and Left/Right the engine builds the second correction
    // too, unless the source is mono: it plays through the first.
    void configureEngine()
    {
        const auto stereoSource = inputs.source == nullptr || inputs.source->numChannels() == 2;
        applyParameters (engine, request.parameters, inputs.hostSampleRate);
        apart = Quillmatch::channelPlan (request.matchMode).apart() && stereoSource;
        engine.applyParameter (Quillmatch::Phase, Quillmatch::normalisedFromPhase (request.phase));
        engine.applyParameter (Quillmatch::Matching, Quillmatch::normalisedFromMatchMode (apart ? request.matchMode : Quillmatch::MatchMode::stereo));
    }

    MatchCorrections corrections()
    {
        return { engine, apart, request.matchMode };
    }

    // Builds the corrections, and warns of an extreme one; in Mid/Side and
    // Left/Right, messages name the correction's channel.
    std::optional<Failure> buildCorrections()
    {
        setCorrectionLimits (engine, request.maxBoostDb, request.maxCutDb);
        engine.buildResponses();

        for (const auto& listener : corrections().listeners())
        {
            const auto name = Quillmatch::channelPlan (request.matchMode).apart() ? juce::String (signalName (listener.signal)) + " " : juce::String();

            if (engine.correction (listener.correction).liveIr.empty())
                return Failure { ExitCode::nothingToMatch, "the " + name + "correction could not be built: " + correctionFailure (engine, listener.correction) };

            if (const auto extreme = extremeCorrectionWarning (engine, listener.correction); extreme.isNotEmpty())
                warnings.add (extreme.replace ("the correction", "the " + name + "correction"));
        }

        notes.addArray (bandEdgeNotes (engine.bandEdges));

        return {};
    }

    // A batch's run takes the target the batch analysed.
    std::optional<Failure> takeSharedTarget()
    {
        const auto target = shared->responses.get();

        if (target.first == nullptr || (apart && target.second == nullptr))
            return Failure { ExitCode::badInput, "the target could not be analysed" };

        engine.targetResponse = *target.first;
        targetLufs = target.loudnessLufs;

        if (apart)
            engine.correction (1).targetResponse = *target.second;

        return {};
    }

    std::optional<Failure> stageOutputs()
    {
        const std::tuple<juce::File, AtomicFile**, const char*> wanted[] = {
            { request.out, &staged.out, OutputNames::audio },
            { request.ir, &staged.ir, OutputNames::impulseResponse },
            { request.saveTargetSpectrum, &staged.targetSpectrum, OutputNames::targetSpectrum },
            { request.saveSourceSpectrum, &staged.sourceSpectrum, OutputNames::sourceSpectrum },
            { request.plot, &staged.plot, OutputNames::plot },
        };

        for (const auto& [destination, slot, role] : wanted)
        {
            if (! isGiven (destination))
                continue;

            auto file = outputs.stage (destination, role);

            if (const auto* failure = std::get_if<Failure> (&file))
                return *failure;

            *slot = std::get<AtomicFile*> (file);
        }

        for (const auto& destination : request.exports)
        {
            const auto format = exportFormatOf (request, destination);
            auto file = outputs.stage (destination, exportRole (format));

            if (const auto* failure = std::get_if<Failure> (&file))
                return *failure;

            staged.exports.push_back (std::get<AtomicFile*> (file));
            staged.exportResponses.push_back (nullptr);

            if (! playsResponseFile (format))
                continue;

            auto response = outputs.stage (responseFileOf (destination), OutputNames::impulseResponse);

            if (const auto* failure = std::get_if<Failure> (&response))
                return *failure;

            staged.exportResponses.back() = std::get<AtomicFile*> (response);
        }

        return {};
    }

    bool analysesSource() const
    {
        return inputs.source != nullptr && ! isGiven (request.sourceSpectrum);
    }

    std::optional<Failure> analyseAndWrite()
    {
        juce::int64 frames = 0;

        for (const auto& target : inputs.targets)
            frames += target->length();

        frames += analysesSource() ? inputs.source->length() : 0;
        frames += isGiven (request.out) ? inputs.source->length() : 0;
        frames += isGiven (request.out) && measuresOutput() ? inputs.source->length() : 0;

        if (shared != nullptr)
        {
            progress = &shared->progress;
        }
        else
        {
            const auto showProgress = ! request.quiet && console.outIsTerminal && frames >= static_cast<juce::int64> (progressFromSeconds * inputs.hostSampleRate);
            ownProgress = std::make_unique<Progress> (console.out, showProgress, frames);
            progress = ownProgress.get();
        }

        std::vector<AudioInput*> targets;

        for (const auto& target : inputs.targets)
            targets.push_back (target.get());

        {
            // The target's loudness is measured as its analysis reads it.
            std::optional<TargetLoudness> metering;

            if (matchesTargetLoudness() && shared == nullptr)
                metering.emplace (targets);

            if (auto failure = analyseSides (corrections(), targets, analysesSource() ? inputs.source.get() : nullptr, *progress, notes))
                return failure;

            if (metering.has_value())
                targetLufs = metering->integratedLufs();
        }

        if (shared != nullptr)
            if (auto failure = takeSharedTarget())
                return failure;

        if (matchesTargetLoudness() && ! targetLufs.has_value())
            return Failure { ExitCode::nothingToMatch, "the target is too quiet to measure its loudness (below -70 LUFS), which --loudness match needs" };

        if (auto failure = buildCorrections())
            return failure;

        if (isGiven (request.out))
            if (auto failure = render())
                return failure;

        if (isGiven (request.out) && request.parameters[Quillmatch::Samplerate].has_value() && engine.irSampleRate.load() != inputs.source->sampleRate())
            warnings.add ("--samplerate sets the rate of the impulse response (--ir); the matched audio keeps the source's "
                          + juce::String (inputs.source->sampleRate()) + " Hz");

        if (isGiven (request.ir))
            if (auto failure = exportIr())
                return failure;

        if (isGiven (request.saveTargetSpectrum))
            saveSpectrum (*staged.targetSpectrum, request.saveTargetSpectrum, Side::target);

        if (isGiven (request.saveSourceSpectrum))
            saveSpectrum (*staged.sourceSpectrum, request.saveSourceSpectrum, Side::source);

        if (isGiven (request.plot))
            if (auto failure = drawPlot())
                return failure;

        if (isGiven (request.exports))
            if (auto failure = exportCurves())
                return failure;

        return {};
    }

    // WAV through the framework's writer, as it always was; FLAC and AIFF
    // through libsndfile.
    std::unique_ptr<juce::AudioFormatWriter> createWriter (const AudioInput& source, int bits)
    {
        const auto container = containerForFile (request.out).value_or (OutputContainer::wav);

        if (container != OutputContainer::wav)
            return AudioFileEncoder::create (staged.out->createStream(), container == OutputContainer::flac ? AudioFileEncoder::Container::flac : AudioFileEncoder::Container::aiff,
                                             source.sampleRate(), source.numChannels(), bits, request.bits == OutputBits::float32);

        auto stream = staged.out->createStream();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), source.sampleRate(), static_cast<unsigned int> (source.numChannels()), bits, {}, 0));

        if (writer != nullptr)
            stream.release();

        return writer;
    }

    // What the matched audio plays: nothing with Audition off.
    RenderCorrection correction() const
    {
        if (! engine.audition.load())
            return { request.matchMode };

        // A linear-phase response delays the sound by half its length.
        const auto latency = Quillmatch::liveLatencyAt (request.phase, engine.hostSampleRate.load());
        return { request.matchMode, &engine.liveIr, apart ? &engine.correction (1).liveIr : nullptr, latency };
    }

    bool matchesTargetLoudness() const
    {
        return request.loudness.has_value() && request.loudness->matchTarget;
    }

    // Whether the matched audio is rendered once without writing, to find
    // the one gain --loudness or --ceiling asks for.
    bool measuresOutput() const
    {
        return request.loudness.has_value() || request.ceilingDbfs.has_value();
    }

    OutputLevelGoal levelGoal() const
    {
        OutputLevelGoal goal;
        goal.ceilingDbfs = request.ceilingDbfs;
        goal.truePeak = request.truePeak;

        if (request.loudness.has_value())
        {
            goal.lufs = request.loudness->matchTarget ? targetLufs : std::optional (request.loudness->lufs);
            goal.lufsName = (request.loudness->matchTarget ? "the target's, " : "") + juce::String (goal.lufs.value_or (0.0), 1) + " LUFS";
        }

        return goal;
    }

    // The one gain for the whole matched audio that --loudness and
    // --ceiling ask for, found by rendering it once without writing; 1
    // without them.
    std::variant<float, Failure> outputGain()
    {
        if (! measuresOutput())
            return 1.0f;

        const auto source = inputs.source.get();
        std::optional<LoudnessMeter> meter;

        if (request.loudness.has_value() || request.truePeak)
            meter.emplace (source->numChannels(), source->sampleRate(), request.truePeak);

        progress->setPhase (request.loudness.has_value() ? "Measuring the matched audio's loudness" : "Measuring the matched audio's peak");
        const auto measured = renderFile (correction(), *source, nullptr, 1.0f, *progress, meter.has_value() ? &*meter : nullptr);

        if (const auto* failure = std::get_if<Failure> (&measured))
            return *failure;

        OutputMeasure measure;
        measure.samplePeak = std::get<RenderResult> (measured).peak;

        if (meter.has_value())
        {
            measure.truePeak = meter->truePeak();
            measure.lufs = meter->integratedLufs();
        }

        const auto level = outputLevel (levelGoal(), measure);
        notes.addArray (level.notes);
        warnings.addArray (level.warnings);
        return level.gain;
    }

    std::optional<Failure> render()
    {
        auto& source = *inputs.source;
        const auto bits = bitsPerSample (request.bits);
        auto writer = createWriter (source, bits);

        if (writer == nullptr)
            return Failure { ExitCode::failed, "cannot make a " + juce::String (bits) + "-bit writer for " + request.out.getFileName() };

        const auto gain = outputGain();

        if (const auto* failure = std::get_if<Failure> (&gain))
            return *failure;

        progress->setPhase ("Rendering the matched audio");
        const auto rendered = renderFile (correction(), source, writer.get(), std::get<float> (gain), *progress);
        writer.reset();

        if (const auto* failure = std::get_if<Failure> (&rendered))
            return failure->code == ExitCode::cannotWrite ? outputs.writeFailure (*staged.out).value_or (*failure) : *failure;

        const auto peak = std::get<RenderResult> (rendered).peak;

        if (peak > 1.0f && request.bits != OutputBits::float32)
            warnings.add ("the matched audio peaks at +" + juce::String (juce::Decibels::gainToDecibels (peak), 1) + " dBFS and is clipped in the "
                          + juce::String (bits) + "-bit file; use --bits 32f, or "
                          + (request.loudness.has_value() ? "--ceiling to hold its peak" : "lower its level with --gain-target"));

        notes.add (noteLine (OutputNames::audio, request.out,
                             juce::String (source.sampleRate()) + " Hz, " + (source.numChannels() == 1 ? "mono" : "stereo") + ", "
                                 + (request.bits == OutputBits::float32 ? "32-bit float" : juce::String (bits) + "-bit") + ", "
                                 + juce::String (static_cast<double> (source.length()) / source.sampleRate(), 2) + " s" + matchedAs()));
        return {};
    }

    // How the audio line names a match of two corrections.
    juce::String matchedAs()
    {
        if (! apart)
            return {};

        const auto listeners = corrections().listeners();
        return juce::String (", ") + signalName (listeners[0].signal) + " and " + signalName (listeners[1].signal) + " matched apart";
    }

    std::optional<Failure> exportIr()
    {
        return writeIr (*staged.ir, request.ir, 1, OutputNames::impulseResponse);
    }

    // The impulse response as --ir writes it, on one channel or on two alike
    // (for convolvers that take only stereo).
    std::optional<Failure> writeIr (AtomicFile& file, const juce::File& destination, int channels, const char* role)
    {
        const auto chosen = request.bitsGiven ? std::optional (irFormat (request.bits)) : std::nullopt;
        const auto encoded = IrWavFile::encodeExport (engine, chosen, channels);

        if (! encoded.has_value())
            return Failure { ExitCode::nothingToMatch, "the impulse response could not be built: " + correctionFailure (engine) };

        const auto peakText = "+" + juce::String (juce::Decibels::gainToDecibels (encoded->peak), 1) + " dBFS";
        const auto clips = encoded->peak > 1.0f;
        auto description = juce::String (engine.irLength.load()) + " samples at " + juce::String (engine.irSampleRate.load()) + " Hz, "
                           + IrWavFile::describe (encoded->format) + (channels == 1 ? " mono" : " stereo") + responsePhaseNote (request.phase);

        if (clips && encoded->format == IrWavFile::SampleFormat::float32 && ! chosen.has_value())
            description << ", as it peaks at " << peakText << ", above what 24 bits hold";
        else if (clips && encoded->format != IrWavFile::SampleFormat::float32)
            warnings.add ("the impulse response peaks at " + peakText + " and is clipped in the " + IrWavFile::describe (encoded->format)
                          + " file; use --bits 32f, or --output-level Normalized");

        file.write (encoded->bytes.getData(), encoded->bytes.getSize());
        notes.add (noteLine (role, destination, description));
        return {};
    }

    void saveSpectrum (AtomicFile& file, const juce::File& destination, Side side)
    {
        const auto saved = SpectrumFile::sideToSave (engine.response (side), engine.gain (side).load(), inputs.hostSampleRate);
        const auto text = SpectrumFile::format (saved.sampleRate, saved.values);

        file.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        notes.add (noteLine (side == Side::source ? OutputNames::sourceSpectrum : OutputNames::targetSpectrum, destination));
    }

    std::optional<Failure> drawPlot()
    {
        const auto png = plotImagePng (engine, request.plotWidth, request.plotHeight);

        if (png.isEmpty())
            return Failure { ExitCode::failed, "cannot draw the " + juce::String (OutputNames::plot) + " " + request.plot.getFullPathName() };

        staged.plot->write (png.getData(), png.getSize());
        notes.add (noteLine (OutputNames::plot, request.plot, juce::String (request.plotWidth) + " x " + juce::String (request.plotHeight) + " pixels"));
        return {};
    }

    // The curve as heard in each --export's format, or the stereo response.
    std::optional<Failure> exportCurves()
    {
        const auto snapshot = engine.takeSnapshot();

        if (! snapshot.deltaValid)
            return Failure { ExitCode::nothingToMatch, "the correction curve could not be built: " + correctionFailure (engine) };

        ExportSource source (snapshot, request.bands);

        for (size_t index = 0; index < request.exports.size(); ++index)
        {
            const auto& destination = request.exports[index];
            const auto format = exportFormatOf (request, destination);

            if (format == ExportFormat::stereoIr)
            {
                if (auto failure = writeIr (*staged.exports[index], destination, 2, exportRole (format)))
                    return failure;

                continue;
            }

            if (auto* response = staged.exportResponses[index])
                if (auto failure = writeIr (*response, responseFileOf (destination), 1, OutputNames::impulseResponse))
                    return failure;

            const auto written = exportText (format, source, destination);
            staged.exports[index]->write (written.text.toRawUTF8(), written.text.getNumBytesAsUTF8());

            notes.add (noteLine (exportRole (format), destination, written.description + (isParametric (format) ? bandsPhaseNote (request.phase) : juce::String())));
        }

        return {};
    }

    struct StagedFiles
    {
        AtomicFile *out = nullptr, *ir = nullptr, *targetSpectrum = nullptr, *sourceSpectrum = nullptr, *plot = nullptr;
        std::vector<AtomicFile*> exports;

        // The response each export plays, for the convolver configurations.
        std::vector<AtomicFile*> exportResponses;
    };

    const MatchRequest& request;
    Console& console;
    const SharedTarget* shared;
    MatchingCore engine;

    // Whether the second correction is built and played.
    bool apart = false;
    MatchInputs inputs;
    StagedOutputs outputs;
    StagedFiles staged;
    std::unique_ptr<Progress> ownProgress;
    Progress* progress = nullptr;
    juce::StringArray notes, warnings;

    // The target's integrated loudness, when --loudness match asks for it.
    std::optional<double> targetLufs;
};
} // namespace

std::optional<Failure> runMatch (const MatchRequest& request, Console& console, const SharedTarget* shared)
{
    // The engine's buffers are large: keep them off the stack.
    return std::make_unique<MatchJob> (request, console, shared)->run();
}
