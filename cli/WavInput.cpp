#include "cli/WavInput.h"

#include "cli/InputChecks.h"
#include "files/SafeWavReader.h"
#include "files/WavReaderChecks.h"

std::variant<std::unique_ptr<WavInput>, Failure> WavInput::open (const juce::File& file, const juce::String& role)
{
    if (auto failure = checkReadable (file, role))
        return *failure;

    const auto name = role + " " + file.getFullPathName();
    auto reader = createSafeWavReader (std::make_unique<juce::FileInputStream> (file));

    if (reader == nullptr)
        return Failure { ExitCode::badInput, name + " is not a WAV file this program can read (PCM or floating-point WAV)" };

    if (reader->numChannels > 2)
        return Failure { ExitCode::badInput, name + " has " + juce::String (reader->numChannels) + " channels; only mono and stereo files can be matched" };

    if (const auto checked = checkWavReader (*reader, name); checked.failed() || reader->sampleRate != std::floor (reader->sampleRate))
        return Failure { ExitCode::badInput, checked.failed() ? checked.getErrorMessage() : name + " has an unsupported sample rate (" + juce::String (reader->sampleRate) + " Hz)" };

    return std::unique_ptr<WavInput> (new WavInput (file, std::move (reader)));
}

WavInput::WavInput (const juce::File& file, std::unique_ptr<juce::AudioFormatReader> formatReader)
    : source (file), reader (std::move (formatReader)), rate (static_cast<int> (reader->sampleRate))
{
}

bool WavInput::read (juce::AudioBuffer<float>& buffer, juce::int64 start, int numSamples)
{
    return reader->read (&buffer, 0, numSamples, start, true, true);
}
