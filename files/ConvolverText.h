#pragma once

#include <juce_core/juce_core.h>

// Configurations that play the impulse response from a WAV file through a
// Linux convolver. Each names the file by its full path, quoted as its
// format quotes text, so any name reads back as the same file.
namespace ConvolverText
{
// A PipeWire filter-chain configuration (a file for pipewire.conf.d) that
// makes a stereo sink playing through the builtin convolver; the graph is
// mono, and PipeWire runs a copy of it per channel.
juce::String pipeWireFilterChain (const juce::File& response);

// A CamillaDSP configuration with the response as a Conv filter on both
// channels, between a stereo capture from standard input and a playback to
// standard output at sampleRate, the response's own (the devices are for
// the user to change).
juce::String camillaDsp (const juce::File& response, int sampleRate);
} // namespace ConvolverText
