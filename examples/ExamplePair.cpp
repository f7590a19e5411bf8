// Writes the example pair the README's main job matches: reference.wav, a
// short stereo "production" of noise bed, pad chords and a beat, and mix.wav,
// another take of the same kind of material played through a known EQ (a
// +6 dB low shelf at 200 Hz, a -5 dB bell at 2 kHz and a +4 dB high shelf at
// 8 kHz). Everything comes from fixed seeds, so every run writes the same
// files. usage: make-example-pair OUTPUT_FOLDER

#include "SignalGenerators.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <iostream>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int seconds = 20;
constexpr int length = static_cast<int> (sampleRate) * seconds;
constexpr double twoPi = 6.283185307179586;

// One take: a pink-noise bed, a chord every two seconds (harmonic tones with
// a slow vibrato), a kick on every beat and a noise hat between the beats.
juce::AudioBuffer<float> take (int seed)
{
    juce::Random random (seed);
    PinkNoise common (random, 0.11f), left (random, 0.11f), right (random, 0.11f);
    juce::AudioBuffer<float> buffer (2, length);

    constexpr int chordLength = static_cast<int> (sampleRate) * 2;
    constexpr int beatLength = static_cast<int> (sampleRate) / 2;
    const int scale[] = { 0, 2, 3, 5, 7, 8, 10 };
    double notes[3] = {};
    double phases[3][12] = {};
    float hat = 0.0f;

    for (int n = 0; n < length; ++n)
    {
        if (n % chordLength == 0)
            for (auto& note : notes)
                note = 110.0 * std::pow (2.0, (scale[random.nextInt (7)] + 12 * random.nextInt (2)) / 12.0);

        const auto t = n / sampleRate;
        const auto chordAge = static_cast<double> (n % chordLength) / sampleRate;
        auto pad = 0.0;

        for (int v = 0; v < 3; ++v)
        {
            const auto vibrato = 1.0 + 0.003 * std::sin (twoPi * (4.5 + v) * t);

            for (int h = 0; h < 12; ++h)
            {
                phases[v][h] += twoPi * notes[v] * (h + 1) * vibrato / sampleRate;
                pad += std::sin (phases[v][h]) / (h + 1);
            }
        }

        pad *= 0.035 * (1.0 - std::exp (-chordAge * 8.0));

        const auto beatAge = static_cast<double> (n % beatLength) / sampleRate;
        const auto kick = 0.5 * std::sin (twoPi * (45.0 * beatAge + 40.0 * (1.0 - std::exp (-beatAge * 30.0)) / 30.0)) * std::exp (-beatAge * 9.0);
        const auto hatAge = static_cast<double> ((n + beatLength / 2) % beatLength) / sampleRate;
        const auto white = random.nextFloat() * 2.0f - 1.0f;
        const auto hatSample = (white - hat) * 0.12f * static_cast<float> (std::exp (-hatAge * 40.0));
        hat = white;

        const auto bed = common.next() * 0.7f;
        const auto centre = static_cast<float> (pad + kick) + bed + hatSample;
        buffer.setSample (0, n, centre + left.next() * 0.3f);
        buffer.setSample (1, n, centre + right.next() * 0.3f);
    }

    return buffer;
}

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

    auto reference = take (1);
    auto mix = take (2);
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
