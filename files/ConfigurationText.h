#pragma once

#include <juce_core/juce_core.h>

// The frames the PipeWire and CamillaDSP exports share, whatever filters
// they carry.
namespace ConfigurationText
{
// Text as a double-quoted string that PipeWire's configuration and YAML both
// read back unchanged: backslashes, quotes and control characters escaped.
juce::String quoted (const juce::String& text);

// A PipeWire filter-chain module that makes a stereo sink named "Quillmatch
// correction": the graph's node lines and link lines, each line indented and
// ending in a newline (no links for a graph of one node). The graph is mono;
// PipeWire runs a copy of it per channel.
juce::String pipeWireSink (const juce::String& nodes, const juce::String& links);

// A CamillaDSP 3 configuration between a stereo capture from standard input
// and a playback to standard output at sampleRate: the filters section's
// lines, then the names that one pipeline step plays, in order, on both
// channels.
juce::String camillaDsp (int sampleRate, const juce::String& filters, const juce::StringArray& names);
} // namespace ConfigurationText
