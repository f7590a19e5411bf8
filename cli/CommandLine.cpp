#include "cli/CommandLine.h"

#include "cli/FileIdentity.h"
#include "cli/MatchModeOption.h"
#include "cli/OutputContainer.h"
#include "cli/ParameterHints.h"
#include "cli/ParameterOptions.h"
#include "cli/PathArgument.h"
#include "engine/ChannelPlan.h"
#include "engine/ParameterTable.h"
#include "engine/ParameterTables.h"
#include "engine/ParameterText.h"
#include "engine/ParameterTextParsing.h"
#include "files/DecimalText.h"
#include "files/TextFileReading.h"

#include <algorithm>

namespace
{
constexpr int smallestPlotSide = 200;
constexpr int largestPlotSide = 8000;

struct FileOption
{
    const char* name;
    juce::File MatchRequest::*member;
};

constexpr FileOption fileOptions[] = {
    { "target-spectrum", &MatchRequest::targetSpectrum },
    { "target-curve", &MatchRequest::targetCurve },
    { "source-spectrum", &MatchRequest::sourceSpectrum },
    { "out-dir", &MatchRequest::outDir },
    { "out", &MatchRequest::out },
    { "ir", &MatchRequest::ir },
    { "save-target-spectrum", &MatchRequest::saveTargetSpectrum },
    { "save-source-spectrum", &MatchRequest::saveSourceSpectrum },
    { "plot", &MatchRequest::plot },
};

// The longest path Linux takes.
constexpr size_t maxArgumentBytes = 4096;

Failure usage (const juce::String& message)
{
    return { ExitCode::usage, message + " (see quillmatch --help)" };
}

std::optional<Failure> readPlotSize (const juce::String& value, MatchRequest& request)
{
    const auto width = value.upToFirstOccurrenceOf ("x", false, true);
    const auto height = value.fromFirstOccurrenceOf ("x", false, true);
    const auto valid = [] (const juce::String& side)
    { return side.containsOnly ("0123456789") && side.isNotEmpty() && side.length() < 6; };

    if (! valid (width) || ! valid (height)
        || width.getIntValue() < smallestPlotSide || width.getIntValue() > largestPlotSide
        || height.getIntValue() < smallestPlotSide || height.getIntValue() > largestPlotSide)
        return usage ("--plot-size takes WIDTHxHEIGHT in pixels, each " + juce::String (smallestPlotSide) + " to " + juce::String (largestPlotSide) + ", not '" + value + "'");

    request.plotWidth = width.getIntValue();
    request.plotHeight = height.getIntValue();
    return {};
}

std::optional<Failure> readBits (const juce::String& value, MatchRequest& request)
{
    if (value == "16")
        request.bits = OutputBits::int16;
    else if (value == "24")
        request.bits = OutputBits::int24;
    else if (value == "32f")
        request.bits = OutputBits::float32;
    else
        return usage ("--bits takes 16, 24 or 32f, not '" + value + "'");

    return {};
}

// A number of decibels, with or without "dB" or "dBFS" after it.
std::optional<float> decibels (const juce::String& value)
{
    const auto number = value.trim().trimCharactersAtEnd ("sSfFbBdD").trim();

    // A sign once at most and nothing after the number: "+-3", "--6" and
    // "-1-5" are no numbers (the framework read them as 0, 0 and -1).
    const auto parsed = parsePlainNumber (number);

    if (! parsed.has_value())
        return std::nullopt;

    return static_cast<float> (*parsed);
}

std::optional<Failure> readLimit (const juce::String& name, const juce::String& value, MatchRequest& request)
{
    const auto db = decibels (value);

    if (name == "ceiling")
    {
        if (! db.has_value() || *db > 0.0f || *db < -60.0f)
            return usage ("--ceiling takes a peak level from -60 to 0 dBFS, not '" + value + "'");

        request.ceilingDbfs = *db;
        return {};
    }

    if (! db.has_value() || *db < 0.0f || *db > 120.0f)
        return usage ("--" + name + " takes a positive number of decibels up to 120 (how far the correction may " + (name == "max-boost" ? "boost" : "cut")
                      + "), not '" + value + "'");

    (name == "max-boost" ? request.maxBoostDb : request.maxCutDb) = *db;
    return {};
}

// An option rather than a value: a long option, or -q, the one short one (a
// file of that name is written ./-q).
bool isOptionWord (const juce::String& argument)
{
    return argument.startsWith ("--") || argument == "-q";
}

std::optional<Failure> readMatchMode (const juce::String& value, MatchRequest& request)
{
    const auto mode = matchModeNamed (value);

    if (! mode.has_value())
        return usage ("--match-mode takes " + matchModeWords().joinIntoString (", ") + ", not '" + value + "'");

    request.matchMode = *mode;
    return {};
}

std::optional<Failure> readPhase (const juce::String& value, MatchRequest& request)
{
    const auto word = value.trim().toLowerCase();

    if (word != "minimum" && word != "linear")
        return usage ("--phase takes minimum or linear, not '" + value + "'");

    request.phase = word == "linear" ? Quillmatch::ResponsePhase::linear : Quillmatch::ResponsePhase::minimum;
    return {};
}

std::optional<Failure> readBands (const juce::String& value, MatchRequest& request)
{
    const auto text = value.trim();

    if (! text.containsOnly ("0123456789") || text.isEmpty() || text.length() > 2 || text.getIntValue() < Quillmatch::minBands || text.getIntValue() > Quillmatch::maxBands)
        return usage ("--bands takes a whole number of filters from " + juce::String (Quillmatch::minBands) + " to " + juce::String (Quillmatch::maxBands) + ", not '" + value + "'");

    request.bands = text.getIntValue();
    return {};
}

// Mid/Side and Left/Right build two corrections, which the matched audio
// plays; the files that describe one correction, or hold one spectrum, have
// no place there.
std::optional<Failure> checkMatchMode (const MatchRequest& request)
{
    if (! Quillmatch::channelPlan (request.matchMode).apart())
        return {};

    const std::pair<bool, const char*> single[] = {
        { isGiven (request.targetSpectrum), "--target-spectrum" },
        { isGiven (request.sourceSpectrum), "--source-spectrum" },
        { isGiven (request.ir), "--ir" },
        { isGiven (request.saveTargetSpectrum), "--save-target-spectrum" },
        { isGiven (request.saveSourceSpectrum), "--save-source-spectrum" },
        { isGiven (request.plot), "--plot" },
        { request.report, "--report" },
        { isGiven (request.exports), "--export" },
    };

    const auto mode = matchModeName (request.matchMode);

    if (hasTargetCurve (request))
        return usage (juce::String ("a target curve is one shape for both channels, and --match-mode ") + mode + " matches each of two signals to its own target");

    for (const auto& [given, option] : single)
        if (given)
            return usage (juce::String (option) + " holds one spectrum or correction, and --match-mode " + mode + " has two; it matches audio into --out or --out-dir");

    if (! isGiven (request.out) && ! isGiven (request.outDir))
        return usage ("--match-mode " + juce::String (mode) + " needs --out or --out-dir, the audio it matches");

    return {};
}

// A bare number between 0 and 1 for a setting shown in percent (--amount
// 0.8) is far more likely a fraction meant than 0.8 %.
bool isFractionForPercent (int index, const juce::String& value)
{
    const auto shown = Quillmatch::parameterText (index, Quillmatch::parameterSpec (index).defaultValue, 64);
    const auto number = value.trim();

    if (! shown.endsWithChar ('%') || number.isEmpty() || ! number.containsOnly ("0123456789.+") || ! number.containsAnyOf ("123456789"))
        return false;

    return number.getDoubleValue() < 1.0;
}

// The options that take one file or more: every argument up to the next
// option.
bool takesFiles (const juce::String& name)
{
    return name == "target" || name == "source";
}

std::optional<Failure> readOption (const juce::String& name, const juce::String& value, const juce::File& workingDirectory, MatchRequest& request)
{
    const auto isFileOption = std::any_of (std::begin (fileOptions), std::end (fileOptions), [&name] (const auto& option)
                                           { return name == option.name; });

    if (takesFiles (name) || isFileOption || name == "export")
    {
        if (name != "out-dir" && value.endsWithChar ('/'))
            return usage ("--" + name + " " + value + ": a file's name does not end in /");

        const auto resolved = resolvePathArgument (value, workingDirectory);

        if (const auto* problem = std::get_if<juce::String> (&resolved))
            return usage ("--" + name + " " + *problem);

        const auto& file = std::get<juce::File> (resolved);

        if (takesFiles (name))
            (name == "target" ? request.targets : request.sources).push_back (file);
        else if (name == "export")
            request.exports.push_back (file);

        for (const auto& option : fileOptions)
            if (name == option.name)
                request.*option.member = file;

        return {};
    }

    if (name == "export-format")
    {
        request.exportFormat = exportFormatNamed (value);

        if (! request.exportFormat.has_value())
            return usage ("--export-format: '" + value + "' is not a format; it takes " + exportFormats());

        return {};
    }

    if (name == "match-mode")
        return readMatchMode (value, request);

    if (name == "phase")
        return readPhase (value, request);

    if (name == "bands")
        return readBands (value, request);

    if (name == "plot-size")
        return readPlotSize (value, request);

    if (name == "bits")
        return readBits (value, request);

    if (name == "max-boost" || name == "max-cut" || name == "ceiling")
        return readLimit (name, value, request);

    if (name == "target-slope")
    {
        const auto db = decibels (value.trim().trimCharactersAtEnd ("/octOCT").trim());

        if (! db.has_value() || std::abs (*db) > 12.0f)
            return usage ("--target-slope takes a slope from -12 to 12 dB per octave, not '" + value + "'");

        request.targetSlope = *db;
        return {};
    }

    if (name == "loudness")
    {
        request.loudness = loudnessGoalNamed (value);

        if (! request.loudness.has_value())
            return usage ("--loudness takes match (the target's integrated loudness) or a level from -70 to 0 LUFS, not '" + value + "'");

        return {};
    }

    // Every other option takesValue() accepts is a parameter.
    const auto index = *parameterIndexForOption (name);

    if (isFractionForPercent (index, value))
        return usage ("--" + name + " " + value + " means " + value + " %; write " + juce::String (value.getDoubleValue() * 100.0) + "%");

    const auto parsed = Quillmatch::parameterValueFromText (index, value);

    if (! parsed.has_value())
    {
        const juce::String label (Quillmatch::ParameterLabel[index]);
        const auto article = juce::String ("aeiouAEIOU").containsChar (label[0]) ? "an " : "a ";
        return usage ("--" + name + ": '" + value + "' is not " + article + label + " setting; it takes " + acceptedTexts (index));
    }

    request.parameters[static_cast<size_t> (index)] = *parsed;
    return {};
}

bool takesValue (const juce::String& name)
{
    for (const auto& option : fileOptions)
        if (name == option.name)
            return true;

    return takesFiles (name) || name == "export" || name == "export-format" || name == "bands" || name == "match-mode" || name == "phase" || name == "plot-size" || name == "bits" || name == "max-boost" || name == "max-cut" || name == "ceiling"
           || name == "loudness" || name == "target-slope" || parameterIndexForOption (name).has_value();
}

// Every file a run reads: targets, sources and spectrum files.
std::vector<juce::File> inputsOf (const MatchRequest& request)
{
    std::vector<juce::File> inputs;

    for (const auto& spectrum : { request.targetSpectrum, request.sourceSpectrum, request.targetCurve })
        if (isGiven (spectrum))
            inputs.push_back (spectrum);

    inputs.insert (inputs.end(), request.targets.begin(), request.targets.end());
    inputs.insert (inputs.end(), request.sources.begin(), request.sources.end());
    return inputs;
}

std::optional<juce::File> inputAt (const std::vector<juce::File>& inputs, const juce::File& output)
{
    for (const auto& input : inputs)
        if (isSameFile (input, output))
            return input;

    return std::nullopt;
}

// Each source's matched file in --out-dir: two with one name, or one over an
// input, are refused before anything is read.
std::optional<Failure> checkBatchNames (const MatchRequest& request)
{
    const auto inputs = inputsOf (request);
    std::vector<juce::File> written;

    for (const auto& source : request.sources)
    {
        const auto out = batchOutputFor (request.outDir, source);

        for (const auto& other : written)
            if (isSameFile (other, out))
                return usage ("two sources would both be written to " + out.getFullPathName() + "; give them different names");

        if (const auto input = inputAt (inputs, out))
            return usage ("--out-dir would overwrite the input " + input->getFullPathName() + "; choose another folder");

        written.push_back (out);
    }

    return {};
}

// Several sources are matched into --out-dir, each file on its own; the
// options that name one output file have no place there.
std::optional<Failure> checkBatch (const MatchRequest& request)
{
    if (! isGiven (request.outDir) || ! isGiven (request.sources))
        return usage ("--out-dir and --source go together: the sources are matched into that folder");

    const std::pair<bool, const char*> single[] = {
        { isGiven (request.out), "--out" },
        { isGiven (request.ir), "--ir" },
        { isGiven (request.saveTargetSpectrum), "--save-target-spectrum" },
        { isGiven (request.saveSourceSpectrum), "--save-source-spectrum" },
        { isGiven (request.sourceSpectrum), "--source-spectrum" },
        { isGiven (request.plot), "--plot" },
        { request.report, "--report" },
        { isGiven (request.exports), "--export" },
    };

    for (const auto& [given, option] : single)
        if (given)
            return usage (juce::String (option) + " names one file and cannot go with --out-dir; match the sources one at a time for it");

    for (const auto& source : request.sources)
        if (containerForFile (batchOutputFor (request.outDir, source)) == OutputContainer::flac && request.bits == OutputBits::float32)
            return usage ("--bits 32f cannot go in a FLAC file, which holds integers, and " + source.getFileName() + " would be matched into one");

    return checkBatchNames (request);
}

// Every export's format is known: from --export-format, or from its name.
std::optional<Failure> checkExports (const MatchRequest& request)
{
    if (request.exportFormat.has_value() && ! isGiven (request.exports))
        return usage ("--export-format needs --export");

    for (const auto& file : request.exports)
        if (! request.exportFormat.has_value() && ! exportFormatForFile (file).has_value())
            return usage ("--export " + file.getFileName() + ": the format is chosen by the name's ending, or by --export-format: "
                          + exportFormats());

    return {};
}

// --loudness and --ceiling set the level of matched audio, and a target's
// loudness is that of its audio.
std::optional<Failure> checkLevel (const MatchRequest& request)
{
    if (request.truePeak && ! request.ceilingDbfs.has_value())
        return usage ("--true-peak needs --ceiling, the peak it measures");

    if (request.loudness.has_value() && ! isGiven (request.out) && ! isGiven (request.outDir))
        return usage ("--loudness needs --out or --out-dir, the audio it applies to");

    if (request.loudness.has_value() && request.loudness->matchTarget && ! isGiven (request.targets))
        return usage ("--loudness match needs target audio (--target): a spectrum file has no loudness");

    return {};
}

std::optional<Failure> checkCombination (const MatchRequest& request)
{
    const auto targetsGiven = static_cast<int> (isGiven (request.targets)) + static_cast<int> (isGiven (request.targetSpectrum)) + static_cast<int> (isGiven (request.targetCurve))
                              + static_cast<int> (request.targetSlope.has_value());

    if (targetsGiven != 1)
        return usage ("give the target as either --target FILE... or --target-spectrum FILE.spectrum (or a curve: --target-curve FILE or --target-slope DB)");

    if (hasTargetCurve (request) && isGiven (request.saveTargetSpectrum))
        return usage ("--save-target-spectrum saves a recording's spectrum, and a target curve has no level a spectrum file could keep; keep the curve file itself");

    if (hasTargetCurve (request) && ! isGiven (request.sources) && ! isGiven (request.sourceSpectrum))
        return usage ("a target curve needs --source or --source-spectrum: it is matched at the source's rate and level");

    if (auto failure = checkMatchMode (request))
        return failure;

    if (auto failure = checkLevel (request))
        return failure;

    if (request.sources.size() > 1 || isGiven (request.outDir))
        return checkBatch (request);

    if (isGiven (request.out) && ! isGiven (request.sources))
        return usage ("--out needs --source, the audio to match");

    if (request.ceilingDbfs.has_value() && ! isGiven (request.out))
        return usage ("--ceiling needs --out, the audio it applies to");

    if (isGiven (request.out))
    {
        const auto container = containerForFile (request.out);

        if (! container.has_value())
            return usage ("--out " + request.out.getFileName() + ": the matched audio is written as .wav, .flac or .aiff, chosen by the extension");

        if (*container == OutputContainer::flac && request.bits == OutputBits::float32)
            return usage ("--bits 32f cannot go in a FLAC file, which holds integers: use --bits 16 or 24, or a .wav or .aiff file");
    }

    if (isGiven (request.saveSourceSpectrum) && ! isGiven (request.sources) && ! isGiven (request.sourceSpectrum))
        return usage ("--save-source-spectrum needs --source or --source-spectrum");

    if (! isGiven (request.out) && ! isGiven (request.ir) && ! isGiven (request.saveTargetSpectrum)
        && ! isGiven (request.saveSourceSpectrum) && ! isGiven (request.plot) && ! request.report && ! isGiven (request.exports))
        return usage ("nothing to do: give --out, --ir, --save-target-spectrum, --save-source-spectrum, --plot, --export or --report");

    return checkExports (request);
}

// An output named twice, or over an input, is refused before anything is read.
std::optional<Failure> checkDistinctFiles (const MatchRequest& request)
{
    std::vector<std::pair<juce::File, const char*>> outputs = {
        { request.out, "--out" },
        { request.ir, "--ir" },
        { request.saveTargetSpectrum, "--save-target-spectrum" },
        { request.saveSourceSpectrum, "--save-source-spectrum" },
        { request.plot, "--plot" },
    };

    for (const auto& file : request.exports)
    {
        outputs.emplace_back (file, "--export");

        if (playsResponseFile (exportFormatOf (request, file)))
            outputs.emplace_back (responseFileOf (file), "--export's impulse response");
    }

    const auto inputs = inputsOf (request);

    for (size_t i = 0; i < outputs.size(); ++i)
    {
        const auto& [file, option] = outputs[i];

        if (! isGiven (file))
            continue;

        for (size_t j = 0; j < i; ++j)
            if (isGiven (outputs[j].first) && isSameFile (outputs[j].first, file))
                return usage (juce::String (outputs[j].second) + " and " + option + " name the same file " + file.getFullPathName());

        if (const auto input = inputAt (inputs, file))
            return usage (juce::String (option) + " would overwrite the input " + input->getFullPathName());
    }

    return {};
}

bool isHelp (const juce::String& argument)
{
    return argument == "--help" || argument == "-h" || argument == "help";
}
} // namespace

std::variant<MatchRequest, HelpRequest, Failure> parseCommandLine (const juce::StringArray& arguments, const juce::File& workingDirectory)
{
    if (arguments.isEmpty())
        return usage ("no command given");

    if (isHelp (arguments[0]) || arguments.contains ("--help") || arguments.contains ("-h"))
        return HelpRequest {};

    if (arguments[0] == "--version" || arguments.contains ("--version"))
        return HelpRequest { true };

    // No option's value is longer than the longest path; a message shows
    // only the start of one that is.
    for (const auto& argument : arguments)
        if ((argument.startsWith ("--") ? argument.fromFirstOccurrenceOf ("=", false, false) : argument).getNumBytesAsUTF8() > maxArgumentBytes)
            return usage ("the argument " + quotedStart (argument, "'") + " is " + juce::String (static_cast<juce::int64> (argument.getNumBytesAsUTF8()))
                          + " bytes long; none the matcher takes is longer than " + juce::String (maxArgumentBytes));

    if (arguments[0] != "match")
        return usage ("unknown command '" + arguments[0] + "'");

    MatchRequest request;
    juce::StringArray seen;

    for (int i = 1; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        if (argument == "--quiet" || argument == "-q")
        {
            request.quiet = true;
            continue;
        }

        if (argument == "--report")
        {
            request.report = true;
            continue;
        }

        if (argument == "--true-peak")
        {
            request.truePeak = true;
            continue;
        }

        if (! argument.startsWith ("--") || argument.length() < 3)
            return usage ("unexpected argument '" + argument + "'");

        const auto hasInlineValue = argument.containsChar ('=');
        const auto name = argument.substring (2).upToFirstOccurrenceOf ("=", false, false);
        auto value = argument.fromFirstOccurrenceOf ("=", false, false);

        if (! takesValue (name))
            return usage ("unknown option --" + name);

        if (! hasInlineValue)
        {
            if (i + 1 >= arguments.size() || isOptionWord (arguments[i + 1]))
                return usage ("--" + name + " needs a value");

            value = arguments[++i];
        }

        if (value.isEmpty())
            return usage ("--" + name + " needs a value");

        if (seen.contains (name) && name != "export")
            return usage ("--" + name + " is given twice");

        seen.add (name);

        if (auto failure = readOption (name, value, workingDirectory, request))
            return *failure;

        while (takesFiles (name) && i + 1 < arguments.size() && ! isOptionWord (arguments[i + 1]))
            if (auto failure = readOption (name, arguments[++i], workingDirectory, request))
                return *failure;
    }

    if (auto failure = checkCombination (request))
        return *failure;

    if (seen.contains ("plot-size") && ! isGiven (request.plot))
        return usage ("--plot-size needs --plot");

    request.bitsGiven = seen.contains ("bits");

    const auto exportsIr = std::any_of (request.exports.begin(), request.exports.end(), [&request] (const juce::File& file)
                                        { return exportFormatOf (request, file) == ExportFormat::stereoIr || playsResponseFile (exportFormatOf (request, file)); });

    const auto exportsBands = std::any_of (request.exports.begin(), request.exports.end(), [&request] (const juce::File& file)
                                           { return isParametric (exportFormatOf (request, file)); });

    if (seen.contains ("bands") && ! exportsBands)
        return usage ("--bands needs a parametric --export (.apo.txt, .pipewire.conf or .camilladsp.yml)");

    if (request.bitsGiven && ! isGiven (request.out) && ! isGiven (request.outDir) && ! isGiven (request.ir) && ! exportsIr)
        return usage ("--bits needs --out, --out-dir, --ir or an --export that writes a response (.wav, .ir.pipewire.conf, .ir.camilladsp.yml)");

    if (auto failure = checkDistinctFiles (request))
        return *failure;

    return request;
}
