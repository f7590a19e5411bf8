/*
 * Opens a mono or stereo WAV file and serves its samples as floats, with every NaN or infinity
 * replaced by zero. open does all the checking and returns either a ready WavInput or a Failure.
 * read counts the samples it replaces, and warnings reports that count along with any shortfall
 * against the header, so it should be called once reading is over.
 */
#include "cli/WavInput.h"

#include "cli/InputChecks.h"
#include "files/SafeWavReader.h"
#include "files/WavReaderChecks.h"

#include <algorithm>
#include <cmath>

std::variant<std::unique_ptr<WavInput>, Failure> WavInput::open (const juce::File& file, const juce::String& role)
{
    if (auto failure = checkReadable (file, role))
        return *failure;

    const auto name = role + " " + file.getFullPathName();
    juce::int64 declaredBytes = 0;
    auto reader = createSafeWavReader (std::make_unique<juce::FileInputStream> (file), &declaredBytes);

    if (reader == nullptr)
        return Failure { ExitCode::badInput, name + " is not a WAV file this program can read (PCM or floating-point WAV)" };

    if (reader->numChannels > 2)
        return Failure { ExitCode::badInput, name + " has " + juce::String (reader->numChannels) + " channels; only mono and stereo files can be matched" };

    // The rate is kept as an int, so a fractional one such as 44100.5 Hz is refused here instead
    // of being truncated.
    if (const auto checked = checkWavReader (*reader, name); checked.failed() || reader->sampleRate != std::floor (reader->sampleRate))
        return Failure { ExitCode::badInput, checked.failed() ? checked.getErrorMessage() : name + " has an unsupported sample rate (" + juce::String (reader->sampleRate) + " Hz)" };

    // The header's size in bytes becomes frames: 24-bit stereo has 2 * 3 = 6 bytes per frame, so
    // 6000000 declared bytes make 1000000 frames.
    const auto bytesPerFrame = static_cast<juce::int64> (reader->numChannels) * static_cast<juce::int64> (reader->bitsPerSample / 8);
    return std::unique_ptr<WavInput> (new WavInput (file, name, std::move (reader), declaredBytes / bytesPerFrame));
}

// rate is read from the reader member because formatReader has been moved from, which requires
// reader to be declared before rate in the class.
WavInput::WavInput (const juce::File& file, const juce::String& role, std::unique_ptr<juce::AudioFormatReader> formatReader, juce::int64 declaredFrames)
    : source (file), name (role), reader (std::move (formatReader)), rate (static_cast<int> (reader->sampleRate)), declaredLength (declaredFrames)
{
}

bool WavInput::read (juce::AudioBuffer<float>& buffer, juce::int64 start, int numSamples)
{
    if (! reader->read (&buffer, 0, numSamples, start, true, true))
        return false;

    // Frames before countedUpTo were counted on an earlier read.
    const auto firstNew = static_cast<int> (std::clamp<juce::int64> (countedUpTo - start, 0, numSamples));

    for (int channel = 0; channel < numChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < numSamples; ++i)
        {
            if (! std::isfinite (samples[i]))
            {
                // Replaced on every read, counted or not, because a repeated read gets the raw
                // values from the file again. The count is of samples, so a stereo frame bad in
                // both channels adds two.
                samples[i] = 0.0f;
                nonFinite += i >= firstNew ? 1 : 0;
            }
        }
    }

    // The maximum keeps the mark from moving back when an earlier part is read again.
    countedUpTo = std::max (countedUpTo, start + numSamples);
    return true;
}

juce::StringArray WavInput::warnings() const
{
    juce::StringArray lines;
    const auto seconds = [this] (juce::int64 frames)
    { return juce::String (static_cast<double> (frames) / rate, 2) + " s"; };

    // Only a file shorter than declared is reported. With 2 s left of a declared 3 s at any rate,
    // the line reads 2.00 s of the 3.00 s.
    if (declaredLength > length())
        lines.add ("the " + name + " is shorter than its header says: " + seconds (length()) + " of the " + seconds (declaredLength) + " it declares were read");

    if (nonFinite > 0)
        lines.add ("the " + name + " holds " + juce::String (nonFinite) + (nonFinite == 1 ? " sample that is" : " samples that are")
                   + " not a number (NaN or infinite), taken as silence");

    return lines;
}
