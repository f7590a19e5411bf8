#pragma once

#include "engine/FrequencyResponse.h"
#include "engine/Side.h"
#include "engine/TransformSize.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace Quillmatch
{
class MatchingCore;
}

// ".spectrum" files: the host rate on the first line, then the values of
// bins 0..8191 of a 16384-bin grid with 8 decimals, or as many more as a
// value needs to read back exactly, CR LF between lines and none after the
// last. A side analysed on a finer grid (above 48 kHz) is
// written on that 16384-bin grid too, each line followed, after a blank, by
// the finer grid's 2 or 4 bins that start at its frequency, so a reader that
// takes each line's leading number reads the side on the coarser grid.
namespace SpectrumFile
{
constexpr int storedBins = Quillmatch::fftHalf;

inline const char* const rateWarningTitle = "Samplerate Difference";
inline const char* const notLoadedTitle = "Spectrum Not Loaded";
inline const char* const notFiniteMessage = "This file holds values that are not numbers, so the spectrum was left as it was.";
inline const char* const emptyTitle = "Nothing to Save";
inline const char* const saveFailedTitle = "Spectrum Not Saved";

// "The target is empty: capture or load one first", or the same for the source.
juce::String emptySideMessage (Quillmatch::Side side);

// "The samplerate of this spectrum does not match your currently selected
// samplerate", and, for a file that states its rate, that it was converted.
juce::String rateWarningMessage (int fileRate, int hostRate);

// What keeps a file's contents from standing for a side: a number of values
// other than 8192 (blank lines at the end, a final line break among them,
// aside), a value line that is not numbers alone, value lines that do not
// all carry the same 0, 2 or 4 further values, a stated rate no recording
// has (a file that states none is taken at the host rate), a value that is
// not finite or is below zero (the first, with its line, among the leading
// values and then the finer ones), or only zeros, a spectrum of silence.
struct Flaw
{
    enum class Kind
    {
        none,
        wrongCount,
        notANumber,
        unevenLine,
        rate,
        notFinite,
        negative,
        onlyZeros
    };

    Kind kind = Kind::none;
    float value = 0.0f;
    int line = 0;

    // The text that is not a number (its start), or the count of further
    // values a line carries that the others do not.
    juce::String text;
    int count = 0;
};

// The leading values of the lines, and the finer grid's lower half when
// every value line carries the same 2 or 4 further values; the first line
// that is not numbers alone, or that carries another count of them.
struct Contents
{
    int sampleRate = -1;
    std::vector<float> values;
    std::vector<float> fineValues;
    Flaw malformed;
};

// The values a save writes: the average spectrum scaled by the side's gain,
// on the side's grid.
std::vector<float> valuesToSave (const Quillmatch::FrequencyResponse& response, float gain);

// What a save of a side writes: its values, and the rate they stand for (the
// host's for a side that follows the host).
struct SideToSave
{
    std::vector<float> values;
    int sampleRate;
};

SideToSave sideToSave (const Quillmatch::FrequencyResponse& response, float gain, int hostRate);

juce::String format (int sampleRate, const std::vector<float>& values);
Contents parse (const juce::String& text);

// Writes the file whole or not at all: a failed write (a full disk) leaves
// any earlier file as it was and reports why.
juce::Result save (const juce::File& file, int sampleRate, const std::vector<float>& values);

Flaw findFlaw (const Contents& contents);

struct LoadResult
{
    bool loaded = false;
    bool rateDiffers = false;
    int fileRate = -1;

    // Why the side was left as it was ("This file holds values that are not
    // numbers, so the spectrum was left as it was."); empty once loaded.
    juce::String refusal;
};

// Reads the file and, when it has no flaw, writes its values (the finer
// grid's when it holds one) into one side of the engine (mirrored, the
// Nyquist bin kept, count 1) with the file's rate, and
// asks for a recompute; the engine reads the side on the host's grid. A file
// that cannot be read counts as having no lines.
LoadResult load (const juce::File& file, Quillmatch::MatchingCore& engine, Quillmatch::Side side);
} // namespace SpectrumFile
