#include "files/SpectrumFile.h"

#include "engine/SpectrumController.h"
#include "files/AtomicFile.h"
#include "files/DecimalText.h"
#include "files/TextFileReading.h"

#include <algorithm>

namespace SpectrumFile
{

std::array<float, Quillmatch::fftSize> valuesToSave (const Quillmatch::FrequencyResponse& response, float gain)
{
    std::array<float, Quillmatch::fftSize> values {};
    const auto scale = gain / static_cast<float> (response.blocksProcessed);

    for (size_t k = 0; k < values.size(); ++k)
        values[k] = response.magnitudes[k] * scale;

    return values;
}

SideToSave sideToSave (const Quillmatch::FrequencyResponse& response, float gain, int hostRate)
{
    return { valuesToSave (response, gain), response.rateAt (hostRate) };
}

juce::String format (int sampleRate, const std::array<float, Quillmatch::fftSize>& values)
{
    juce::StringArray lines;
    lines.add (juce::String (sampleRate));

    for (int k = 0; k < storedBins; ++k)
        lines.add (juce::String (static_cast<double> (values[static_cast<size_t> (k)]), 8));

    return lines.joinIntoString ("\r\n");
}

Contents parse (const juce::String& text)
{
    juce::StringArray lines;
    lines.addLines (text);

    Contents contents;

    if (lines.isEmpty())
        return contents;

    contents.sampleRate = parseLeadingInt (lines[0]);
    contents.values.reserve (static_cast<size_t> (lines.size() - 1));

    for (int i = 1; i < lines.size(); ++i)
        contents.values.push_back (static_cast<float> (parseLeadingDouble (lines[i])));

    return contents;
}

juce::Result save (const juce::File& file, int sampleRate, const std::array<float, Quillmatch::fftSize>& values)
{
    return replaceFileAtomically (file, format (sampleRate, values));
}

LoadResult load (const juce::File& file, Quillmatch::SpectrumController& engine, bool intoSource)
{
    const auto contents = parse (readTextFile (file));

    LoadResult result;
    result.fileRate = contents.sampleRate;
    result.rateDiffers = contents.sampleRate != engine.hostSampleRate.load();

    if (contents.values.size() == static_cast<size_t> (storedBins))
    {
        result.loaded = engine.loadHalfSpectrum (intoSource, contents.values, std::max (contents.sampleRate, 0));
        result.notFinite = ! result.loaded;
    }

    return result;
}

juce::String rateWarningMessage (int fileRate, int hostRate)
{
    const juce::String differs ("The samplerate of this spectrum does not match your currently selected samplerate");

    if (fileRate <= 0)
        return differs;

    return differs + ". It was converted from " + juce::String (fileRate) + " Hz to " + juce::String (hostRate)
           + " Hz, so the correction stays at the same frequencies.";
}

juce::String emptySideMessage (bool source)
{
    return juce::String (source ? "The source" : "The target") + " is empty: capture or load one first";
}

} // namespace SpectrumFile
