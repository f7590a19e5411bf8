#pragma once

#include "engine/CurvePoints.h"
#include "engine/EngineSnapshot.h"
#include "engine/ParametricFit.h"

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <vector>

// The formats the correction is exported in (the matcher's --export, the
// window's EXPORT menu): the curve as text other programs read, bands or a
// convolver for PipeWire and CamillaDSP, or the impulse response on two
// channels.
enum class ExportFormat
{
    rew,
    csv,
    graphicEq,
    apoParametric,
    pipeWire,
    camillaDsp,
    pipeWireConvolver,
    camillaDspConvolver,
    stereoIr
};

// Whether a format writes parametric bands fitted to the curve (and so takes
// --bands), rather than the curve or the response.
bool isParametric (ExportFormat format);

// What an export says of its phase, after what it says of the file: a
// response built in linear phase says so (", linear phase"), and bands
// fitted to such a correction say they still play minimum phase, as biquads
// do ("; minimum phase, as biquads are"). Nothing in minimum phase.
juce::String responsePhaseNote (Quillmatch::ResponsePhase phase);
juce::String bandsPhaseNote (Quillmatch::ResponsePhase phase);

// Whether a format is a configuration that plays the impulse response from a
// WAV file, which the run writes beside it (responseFileOf).
bool playsResponseFile (ExportFormat format);

// The impulse response a convolver configuration plays: the same name with
// .wav as its last extension ("room.ir.pipewire.conf" plays
// "room.ir.pipewire.wav").
juce::File responseFileOf (const juce::File& configuration);

// The format a file's name asks for (".frd", ".csv", ".graphiceq.txt",
// ".apo.txt", ".pipewire.conf", ".ir.pipewire.conf", ".camilladsp.yml",
// ".ir.camilladsp.yml", ".wav", whatever the case), if any.
std::optional<ExportFormat> exportFormatForFile (const juce::File& file);

// The format --export-format names ("rew", "csv", "graphiceq", "apo",
// "pipewire", "camilladsp", "pipewire-ir", "camilladsp-ir", "wav").
std::optional<ExportFormat> exportFormatNamed (const juce::String& name);

// Every format, in the order the window's EXPORT menu, the help and the
// manual page list them.
std::vector<ExportFormat> listedExportFormats();

// How the window's menu names a format ("EqualizerAPO Parametric EQ"), the
// ending its files take (".apo.txt"), the name --export-format takes ("apo")
// and what the help says the file holds.
juce::String exportFormatTitle (ExportFormat format);
juce::String exportFormatEnding (ExportFormat format);
juce::String exportFormatName (ExportFormat format);
juce::String exportFormatHolds (ExportFormat format);

// Every format with its file ending, for messages and the help.
juce::String exportFormats();

// The names --export-format takes (listed in order), and the endings that
// choose a format.
juce::StringArray exportFormatNames();
juce::StringArray exportFormatEndings();

// The text of a text format written to destination, and how the message of
// its file describes it. A curve is the curve as heard, at 1/48 octave (1/12
// for the GraphicEQ line, which other programs draw as one control per
// point); a parametric one is numBands bands fitted to that curve, described
// with the fit error; a convolver configuration plays destination's
// response file.
struct ExportText
{
    juce::String text;
    juce::String description;
};

ExportText exportText (ExportFormat format, const Quillmatch::EngineSnapshot& snapshot, int numBands, const juce::File& destination);

// The correction as the exports read it, each form of it (the points at a
// spacing, the bands fitted with shelves of either kind) worked out once
// however many exports ask.
class ExportSource
{
public:
    ExportSource (const Quillmatch::EngineSnapshot& correction, int bands);

    const std::vector<Quillmatch::CurvePoint>& points (int pointsPerOctave);
    const Quillmatch::ParametricFit& fit (Quillmatch::ShelfQ shelfQ);

    const Quillmatch::EngineSnapshot& snapshot;

private:
    int numBands;
    std::map<int, std::vector<Quillmatch::CurvePoint>> pointsAt;
    std::map<Quillmatch::ShelfQ, std::optional<Quillmatch::ParametricFit>> fits;
};

// exportText, from a source several exports share.
ExportText exportText (ExportFormat format, ExportSource& source, const juce::File& destination);
