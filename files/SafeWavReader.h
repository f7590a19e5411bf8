#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// A reader for WAV files from outside that sees only the format and the
// samples. The framework's reader also parses every metadata chunk it knows,
// and a damaged one (a sampler chunk claiming millions of loops, say) can
// keep it busy for minutes; here those chunks never reach it.
// Null when the stream is not a RIFF WAVE with a format and a data chunk.
// A data chunk that claims more bytes than the file holds is read as far as
// it goes; when declaredBytes is given it receives the length the chunk
// claims, to be set against what the reader offers.
std::unique_ptr<juce::AudioFormatReader> createSafeWavReader (std::unique_ptr<juce::InputStream> stream, juce::int64* declaredBytes = nullptr);
