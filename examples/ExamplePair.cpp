// Writes the example pair the README's main job matches: reference.wav, a
// short stereo "production" of noise bed, pad chords and a beat, and mix.wav,
// another take of the same kind of material played through a known EQ (a
// +6 dB low shelf at 200 Hz, a -5 dB bell at 2 kHz and a +4 dB high shelf at
// 8 kHz). Everything comes from fixed seeds, so every run writes the same
// files. usage: make-example-pair OUTPUT_FOLDER

#include "ExampleProduction.h"
#include "SignalGenerators.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <iostream>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int seconds = 20;

void applyKnownEq (juce::AudioBuffer<float>& buffer)
{
    const KnownEq eq (sampleRate);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        eq.apply (buffer.getWritePointer (channel), static_cast<size_t> (buffer.getNumSamples()));
}

// Peaks at -3 dBFS, as a mastered file would.
void normalise (juce::AudioBuffer<float>& buffer)
{
    buffer.applyGain (juce::Decibels::decibelsToGain (-3.0f) / buffer.getMagnitude (0, buffer.getNumSamples()));
}

bool write (const juce::AudioBuffer<float>& buffer, const juce::File& file)
{
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (new juce::FileOutputStream (temporary.getFile()), sampleRate, 2, 24, {}, 0));

    if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()))
        return false;

    writer.reset();
    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: make-example-pair OUTPUT_FOLDER" << std::endl;
        return 2;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::CharPointer_UTF8 (argv[1]));

    if (! folder.createDirectory())
    {
        std::cerr << "make-example-pair: cannot create " << folder.getFullPathName() << std::endl;
        return 1;
    }

    auto reference = productionTake (1, sampleRate, seconds);
    auto mix = productionTake (2, sampleRate, seconds);
    applyKnownEq (mix);
    normalise (reference);
    normalise (mix);

    for (const auto& [buffer, name] : { std::pair { &reference, "reference.wav" }, std::pair { &mix, "mix.wav" } })
    {
        if (! write (*buffer, folder.getChildFile (name)))
        {
            std::cerr << "make-example-pair: cannot write " << folder.getChildFile (name).getFullPathName() << std::endl;
            return 1;
        }
    }

    std::cout << "Example pair: " << folder.getChildFile ("reference.wav").getFullPathName() << " (target), " << folder.getChildFile ("mix.wav").getFullPathName() << " (source)" << std::endl;
    return 0;
}
