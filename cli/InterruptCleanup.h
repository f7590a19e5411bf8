#pragma once

#include <juce_core/juce_core.h>

// Removes the run's temporary files when it is interrupted (Ctrl-C: SIGINT;
// a kill: SIGTERM; a closed terminal: SIGHUP), then ends the process by the
// same signal, so the shell sees the conventional status (130, 143, 129).
namespace InterruptCleanup
{
void install();

// A file to remove if the run is interrupted, until forget() is called (any
// number of them).
void remember (const juce::File& file);
void forget (const juce::File& file);
} // namespace InterruptCleanup
