#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// What a WAV file from outside must satisfy before its samples are read: some
// audio, a sample rate an audio file can have, and frames the framework's
// reader can finish (it loops forever on frames wider than its own buffer).
juce::Result checkWavReader (const juce::AudioFormatReader& reader, const juce::String& name);
