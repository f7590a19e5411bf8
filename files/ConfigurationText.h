#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The frames the PipeWire and CamillaDSP exports share, whatever filters
// they carry.
namespace ConfigurationText
{
// Text as a double-quoted string that PipeWire's configuration and YAML both
// read back unchanged: backslashes, quotes, controls, separators and the
// characters YAML takes for no character escaped. The text must hold only
// characters (see uncarried).
juce::String quoted (const juce::String& text);

// The first code in the text that is no character (a surrogate half, or
// beyond the last plane: what a name that is not UTF-8 decodes to), which no
// configuration can carry; nothing when every one is a character.
std::optional<juce::juce_wchar> uncarried (const juce::String& text);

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
