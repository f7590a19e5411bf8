#include "files/ParametricText.h"

#include "files/ConfigurationText.h"

namespace ParametricText
{
namespace
{
// What each reader calls a band's filter: EqualizerAPO, PipeWire's builtin
// filters and CamillaDSP's Biquad types.
struct FilterNames
{
    const char* apo;
    const char* pipeWire;
    const char* camilla;
};

FilterNames namesOf (Quillmatch::BandType type)
{
    switch (type)
    {
        case Quillmatch::BandType::lowShelf:
            return { "LSC", "bq_lowshelf", "Lowshelf" };
        case Quillmatch::BandType::highShelf:
            return { "HSC", "bq_highshelf", "Highshelf" };
        case Quillmatch::BandType::peaking:
            break;
    }

    return { "PK", "bq_peaking", "Peaking" };
}

juce::String hertz (const Quillmatch::ParametricBand& band)
{
    return juce::String (band.hz, 2);
}

juce::String decibels (double db)
{
    return juce::String (db, 2);
}

juce::String quality (const Quillmatch::ParametricBand& band)
{
    return juce::String (band.q, 3);
}

juce::String pipeWireNode (const juce::String& name, const char* label, const juce::String& hz, const juce::String& q, const juce::String& gainDb)
{
    return "                    { type = builtin name = " + name + " label = " + label + " control = { \"Freq\" = " + hz + " \"Q\" = " + q + " \"Gain\" = "
           + gainDb + " } }\n";
}

juce::String bandName (size_t index)
{
    return "band_" + juce::String (static_cast<int> (index + 1));
}
} // namespace

juce::String equalizerApo (const Quillmatch::ParametricFit& fit)
{
    juce::String text;
    text << "Preamp: " << juce::String (fit.preampDb, 2) << " dB\n";

    for (size_t index = 0; index < fit.bands.size(); ++index)
    {
        const auto& band = fit.bands[index];
        text << "Filter " << static_cast<int> (index + 1) << ": ON " << namesOf (band.type).apo << " Fc " << hertz (band) << " Hz Gain " << decibels (band.gainDb)
             << " dB Q " << quality (band) << "\n";
    }

    return text;
}

juce::String pipeWireFilterChain (const Quillmatch::ParametricFit& fit)
{
    juce::String nodes = pipeWireNode ("preamp", "bq_highshelf", "0", "1.0", decibels (fit.preampDb));
    juce::String links;
    juce::String previous = "preamp";

    for (size_t index = 0; index < fit.bands.size(); ++index)
    {
        const auto& band = fit.bands[index];
        const auto name = bandName (index);
        nodes << pipeWireNode (name, namesOf (band.type).pipeWire, hertz (band), quality (band), decibels (band.gainDb));
        links << "                    { output = \"" << previous << ":Out\" input = \"" << name << ":In\" }\n";
        previous = name;
    }

    return ConfigurationText::pipeWireSink (nodes, links);
}

juce::String camillaDsp (const Quillmatch::ParametricFit& fit, int sampleRate)
{
    juce::String filters = "  preamp:\n"
                           "    type: Gain\n"
                           "    parameters:\n"
                           "      gain: "
                           + decibels (fit.preampDb)
                           + "\n"
                             "      scale: dB\n";
    juce::StringArray names { "preamp" };

    for (size_t index = 0; index < fit.bands.size(); ++index)
    {
        const auto& band = fit.bands[index];
        const auto name = bandName (index);
        filters << "  " << name << ":\n"
                << "    type: Biquad\n"
                << "    parameters:\n"
                << "      type: " << namesOf (band.type).camilla << "\n"
                << "      freq: " << hertz (band) << "\n"
                << "      gain: " << decibels (band.gainDb) << "\n"
                << "      q: " << quality (band) << "\n";
        names.add (name);
    }

    return ConfigurationText::camillaDsp (sampleRate, filters, names);
}
} // namespace ParametricText
