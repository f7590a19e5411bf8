#include "cli/BandEdgeNotes.h"

namespace
{
using Quillmatch::SideBand;

juce::String frequencyText (float hz)
{
    return hz >= 1000.0f ? juce::String (static_cast<double> (hz) / 1000.0, 1) + " kHz" : juce::String (juce::roundToInt (hz)) + " Hz";
}

juce::String endOf (const SideBand& side)
{
    const auto cause = side.end == SideBand::End::nyquist ? "its rate of " + juce::String (side.sampleRate) + " Hz" : juce::String ("a low-pass, as an encoder's");
    return frequencyText (side.endHz) + " (" + cause + ")";
}

constexpr const char* orMatch = " (--band-edge match follows the sides there)";
} // namespace

juce::StringArray bandEdgeNotes (const Quillmatch::BandEdgesFound& edges)
{
    juce::StringArray notes;
    const auto& held = edges.held;

    if (held.aboveHz > 0.0f)
    {
        juce::StringArray ends;

        for (const auto& [name, side] : { std::pair { "target", &edges.target }, std::pair { "source", &edges.source } })
            if (side->endHz > 0.0f)
                ends.add ((ends.isEmpty() ? juce::String ("The ") + name + " ends at " : juce::String (name) + " at ") + endOf (*side));

        const auto both = ends.size() > 1;
        notes.add (ends.joinIntoString (" and the ") + ": the correction holds its value above " + (both ? frequencyText (held.aboveHz) : juce::String ("it")) + orMatch);
    }

    if (held.belowHz > 0.0f)
    {
        juce::StringArray starts;

        for (const auto& [name, side] : { std::pair { "target", &edges.target }, std::pair { "source", &edges.source } })
            if (side->startHz > 0.0f)
                starts.add ((starts.isEmpty() ? juce::String ("The ") + name + " starts at " : juce::String (name) + " at ") + frequencyText (side->startHz));

        const auto both = starts.size() > 1;
        notes.add (starts.joinIntoString (" and the ") + ": the correction holds its value below " + (both ? frequencyText (held.belowHz) : juce::String ("it")) + orMatch);
    }

    return notes;
}
