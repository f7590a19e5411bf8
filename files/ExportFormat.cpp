#include "files/ExportFormat.h"

#include "engine/CurvePoints.h"
#include "files/ConvolverText.h"
#include "files/CurveText.h"
#include "files/NamedFile.h"
#include "files/ParametricText.h"

namespace
{
struct FormatEntry
{
    ExportFormat format;
    const char* name;
    const char* ending;
    const char* description;
    const char* title;

    // What the help and the manual page say the file holds.
    const char* holds;
    int pointsPerOctave;
    bool parametric;
    bool playsResponse;

    // Where the window's EXPORT menu, the help and the manual page list it.
    int listed;

    // Readers that ignore a shelf's Q (older PipeWire) get shelves every
    // version realises alike.
    Quillmatch::ShelfQ shelfQ = Quillmatch::ShelfQ::free;
};

// One row per format. An ending that ends another's comes after it: the
// ".txt" endings before any plain ".txt", the convolvers' ".ir." endings
// before the bands'. Listed, they go parametric bands, the convolvers, the
// curves, then the stereo response.
constexpr FormatEntry formats[] = {
    { ExportFormat::graphicEq, "graphiceq", ".graphiceq.txt", "EqualizerAPO GraphicEQ line", "EqualizerAPO GraphicEQ",
      "the curve as heard as an EqualizerAPO GraphicEQ line (also for PipeWire and EasyEffects), 1/12 octave", 12, false, false, 5 },
    { ExportFormat::apoParametric, "apo", ".apo.txt", "EqualizerAPO parametric EQ", "EqualizerAPO Parametric EQ",
      "parametric bands fitted to the curve, its fit error printed, for EqualizerAPO (also PipeWire, EasyEffects, JamesDSP)", 48, true, false, 0 },
    { ExportFormat::pipeWireConvolver, "pipewire-ir", ".ir.pipewire.conf", "PipeWire filter-chain convolver", "PipeWire Convolver",
      "a PipeWire filter-chain sink playing the impulse response, written beside it as .wav (as --ir, with --bits)", 0, false, true, 3 },
    { ExportFormat::pipeWire, "pipewire", ".pipewire.conf", "PipeWire filter-chain", "PipeWire Parametric EQ", "the bands as a PipeWire filter-chain sink", 48, true,
      false, 1, Quillmatch::ShelfQ::slopeOne },
    { ExportFormat::camillaDspConvolver, "camilladsp-ir", ".ir.camilladsp.yml", "CamillaDSP convolver configuration", "CamillaDSP Convolver",
      "a CamillaDSP configuration playing the impulse response, written beside it as .wav (as --ir, with --bits)", 0, false, true, 4 },
    { ExportFormat::camillaDsp, "camilladsp", ".camilladsp.yml", "CamillaDSP configuration", "CamillaDSP Parametric EQ", "the bands as a CamillaDSP configuration", 48,
      true, false, 2 },
    { ExportFormat::rew, "rew", ".frd", "REW frequency response", "REW Curve", "the curve as heard as REW text (frequency and dB), 1/48 octave", 48, false, false, 6 },
    { ExportFormat::csv, "csv", ".csv", "comma-separated curve", "CSV Curve", "the curve as heard as CSV (frequency,raw), 1/48 octave", 48, false, false, 7 },
    { ExportFormat::stereoIr, "wav", ".wav", "stereo impulse response", "Stereo .wav IR", "the impulse response on two channels (as --ir, with --bits)", 0, false,
      false, 8 },
};

// The rows in the order they are listed.
std::vector<const FormatEntry*> listedEntries()
{
    std::vector<const FormatEntry*> listed (std::size (formats));

    for (const auto& entry : formats)
        listed[static_cast<size_t> (entry.listed)] = &entry;

    return listed;
}

const FormatEntry& entryOf (ExportFormat format)
{
    for (const auto& entry : formats)
        if (entry.format == format)
            return entry;

    return formats[0];
}

juce::String parametricText (ExportFormat format, const Quillmatch::ParametricFit& fit, int sampleRate)
{
    switch (format)
    {
        case ExportFormat::pipeWire:
            return ParametricText::pipeWireFilterChain (fit);
        case ExportFormat::camillaDsp:
            return ParametricText::camillaDsp (fit, sampleRate);
        case ExportFormat::apoParametric:
        case ExportFormat::pipeWireConvolver:
        case ExportFormat::camillaDspConvolver:
        case ExportFormat::rew:
        case ExportFormat::csv:
        case ExportFormat::graphicEq:
        case ExportFormat::stereoIr:
            break;
    }

    return ParametricText::equalizerApo (fit);
}

// "10 bands, fit within 0.75 dB RMS and 3.37 dB at most from 20 Hz to
// 20 kHz, preamp -9.48 dB", after the format's description.
juce::String fitDescription (const Quillmatch::ParametricFit& fit)
{
    return juce::String (static_cast<int> (fit.bands.size())) + (fit.bands.size() == 1 ? " band" : " bands") + ", fit within " + juce::String (fit.rmsErrorDb, 2)
           + " dB RMS and " + juce::String (fit.maxErrorDb, 2) + " dB at most from 20 Hz to 20 kHz, preamp " + juce::String (fit.preampDb, 2) + " dB";
}
} // namespace

std::vector<ExportFormat> listedExportFormats()
{
    std::vector<ExportFormat> listed;

    for (const auto* entry : listedEntries())
        listed.push_back (entry->format);

    return listed;
}

juce::String exportFormatHolds (ExportFormat format)
{
    return entryOf (format).holds;
}

juce::String exportFormatName (ExportFormat format)
{
    return entryOf (format).name;
}

juce::String exportFormatTitle (ExportFormat format)
{
    return entryOf (format).title;
}

juce::String exportFormatEnding (ExportFormat format)
{
    return entryOf (format).ending;
}

bool isParametric (ExportFormat format)
{
    return entryOf (format).parametric;
}

juce::String responsePhaseNote (Quillmatch::ResponsePhase phase)
{
    return phase == Quillmatch::ResponsePhase::linear ? ", linear phase" : "";
}

juce::String bandsPhaseNote (Quillmatch::ResponsePhase phase)
{
    return phase == Quillmatch::ResponsePhase::linear ? "; minimum phase, as biquads are" : "";
}

bool playsResponseFile (ExportFormat format)
{
    return entryOf (format).playsResponse;
}

juce::File responseFileOf (const juce::File& configuration)
{
    const auto name = configuration.getFileName();
    return siblingFile (configuration, (name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name) + ".wav");
}

std::optional<ExportFormat> exportFormatForFile (const juce::File& file)
{
    const auto name = file.getFileName().toLowerCase();

    for (const auto& entry : formats)
        if (name.endsWith (entry.ending) && name.length() > juce::String (entry.ending).length())
            return entry.format;

    return std::nullopt;
}

std::optional<ExportFormat> exportFormatNamed (const juce::String& name)
{
    for (const auto& entry : formats)
        if (name.equalsIgnoreCase (entry.name))
            return entry.format;

    return std::nullopt;
}

juce::String exportFormats()
{
    juce::StringArray list;

    for (const auto* entry : listedEntries())
        list.add (juce::String (entry->name) + " (" + entry->ending + ")");

    return list.joinIntoString (", ");
}

juce::StringArray exportFormatNames()
{
    juce::StringArray names;

    for (const auto* entry : listedEntries())
        names.add (entry->name);

    return names;
}

juce::StringArray exportFormatEndings()
{
    juce::StringArray endings;

    for (const auto& entry : formats)
        endings.add (entry.ending);

    return endings;
}

ExportSource::ExportSource (const Quillmatch::EngineSnapshot& correction, int bands)
    : snapshot (correction), numBands (bands)
{
}

const std::vector<Quillmatch::CurvePoint>& ExportSource::points (int pointsPerOctave)
{
    auto& sampled = pointsAt[pointsPerOctave];

    if (sampled.empty())
        sampled = Quillmatch::curvePoints (snapshot.deltaResponse, snapshot.hostSampleRate, pointsPerOctave);

    return sampled;
}

const Quillmatch::ParametricFit& ExportSource::fit (Quillmatch::ShelfQ shelfQ)
{
    auto& fitted = fits[shelfQ];

    if (! fitted.has_value())
        fitted = Quillmatch::fitParametric (points (entryOf (ExportFormat::apoParametric).pointsPerOctave), snapshot.hostSampleRate, numBands, shelfQ);

    return *fitted;
}

ExportText exportText (ExportFormat format, ExportSource& source, const juce::File& destination)
{
    const auto& entry = entryOf (format);
    const auto& snapshot = source.snapshot;

    if (format == ExportFormat::pipeWireConvolver)
        return { ConvolverText::pipeWireFilterChain (responseFileOf (destination)), entry.description };

    if (format == ExportFormat::camillaDspConvolver)
        return { ConvolverText::camillaDsp (responseFileOf (destination), snapshot.irSampleRate), entry.description };

    if (entry.parametric)
    {
        const auto& fit = source.fit (entry.shelfQ);
        return { parametricText (format, fit, snapshot.hostSampleRate), juce::String (entry.description) + ", " + fitDescription (fit) };
    }

    const auto& points = source.points (entry.pointsPerOctave);

    switch (format)
    {
        case ExportFormat::rew:
            return { CurveText::rew (points), entry.description };
        case ExportFormat::csv:
            return { CurveText::csv (points), entry.description };
        case ExportFormat::graphicEq:
            return { CurveText::graphicEq (points), entry.description };
        case ExportFormat::apoParametric:
        case ExportFormat::pipeWire:
        case ExportFormat::camillaDsp:
        case ExportFormat::pipeWireConvolver:
        case ExportFormat::camillaDspConvolver:
        case ExportFormat::stereoIr:
            break;
    }

    return { {}, entry.description };
}

ExportText exportText (ExportFormat format, const Quillmatch::EngineSnapshot& snapshot, int numBands, const juce::File& destination)
{
    ExportSource source (snapshot, numBands);
    return exportText (format, source, destination);
}
