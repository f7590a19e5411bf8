#pragma once

#include "engine/EngineSnapshot.h"

#include <juce_core/juce_core.h>

#include <optional>

// The formats --export writes the correction curve in.
enum class CurveExportFormat
{
    rew,
    csv,
    graphicEq
};

// The format a file's name asks for (".frd", ".csv", ".graphiceq.txt",
// whatever the case), if any.
std::optional<CurveExportFormat> curveExportFormatForFile (const juce::File& file);

// The format --export-format names ("rew", "csv", "graphiceq").
std::optional<CurveExportFormat> curveExportFormatNamed (const juce::String& name);

// Every format with its file ending, for messages and the help.
juce::String curveExportFormats();

// The text of a format: the curve as heard, at 1/48 octave (1/12 for the
// GraphicEQ line, which other programs draw as one control per point).
juce::String curveExportText (CurveExportFormat format, const Quillmatch::EngineSnapshot& snapshot);

// How messages describe a format ("REW frequency response").
juce::String describe (CurveExportFormat format);
