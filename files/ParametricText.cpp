#include "files/ParametricText.h"

namespace ParametricText
{
namespace
{
const char* typeName (Quillmatch::BandType type)
{
    switch (type)
    {
        case Quillmatch::BandType::lowShelf:
            return "LSC";
        case Quillmatch::BandType::highShelf:
            return "HSC";
        case Quillmatch::BandType::peaking:
            break;
    }

    return "PK";
}
} // namespace

juce::String equalizerApo (const Quillmatch::ParametricFit& fit)
{
    juce::String text;
    text << "Preamp: " << juce::String (fit.preampDb, 2) << " dB\n";

    for (size_t index = 0; index < fit.bands.size(); ++index)
    {
        const auto& band = fit.bands[index];
        text << "Filter " << static_cast<int> (index + 1) << ": ON " << typeName (band.type) << " Fc " << juce::String (band.hz, 2) << " Hz Gain "
             << juce::String (band.gainDb, 2) << " dB Q " << juce::String (band.q, 3) << "\n";
    }

    return text;
}
} // namespace ParametricText
