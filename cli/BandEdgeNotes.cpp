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

// One edge's note: each side that has the edge, the first named in full,
// then where the correction holds (the lower end, or the higher start, of
// the two).
juce::String edgeNote (const Quillmatch::BandEdgesFound& edges, bool end, float heldHz)
{
    juce::StringArray found;

    for (const auto& [name, side] : { std::pair { "target", &edges.target }, std::pair { "source", &edges.source } })
    {
        const auto hz = end ? side->endHz : side->startHz;

        if (hz > 0.0f)
            found.add ((found.isEmpty() ? juce::String ("The ") + name + (end ? " ends at " : " starts at ") : juce::String (name) + " at ")
                       + (end ? endOf (*side) : frequencyText (hz)));
    }

    const auto where = found.size() > 1 ? frequencyText (heldHz) : juce::String ("it");
    return found.joinIntoString (" and the ") + ": the correction holds its value " + (end ? "above " : "below ") + where
           + " (--band-edge match follows the sides there)";
}
} // namespace

juce::StringArray bandEdgeNotes (const Quillmatch::BandEdgesFound& edges)
{
    juce::StringArray notes;

    if (edges.held.aboveHz > 0.0f)
        notes.add (edgeNote (edges, true, edges.held.aboveHz));

    if (edges.held.belowHz > 0.0f)
        notes.add (edgeNote (edges, false, edges.held.belowHz));

    return notes;
}
