#include "cli/AudioInput.h"

#include "cli/InputChecks.h"
#include "cli/StreamCopy.h"
#include "engine/RecordingRates.h"

std::variant<std::unique_ptr<AudioInput>, Failure> AudioInput::open (const juce::File& file, const juce::String& role)
{
    if (auto failure = checkReadable (file, role))
        return *failure;

    const auto name = role + " " + file.getFullPathName();
    const auto refusal = [&name] (const juce::String& reason)
    { return name + " is not an audio file this program can read (WAV, AIFF, FLAC, Ogg, Opus or MP3): " + reason; };

    // A pipe or a device is read once into a file of its own, from which it
    // is decoded as often as the run reads it.
    std::unique_ptr<StreamCopy> copy;

    if (StreamCopy::isStream (file))
    {
        auto copied = StreamCopy::make (file, name, [&refusal] (const juce::MemoryBlock& head) -> std::optional<juce::String>
                                        {
            auto decoded = AudioFileDecoder::open (std::make_unique<juce::MemoryInputStream> (head, false));

            if (const auto* reason = std::get_if<juce::String> (&decoded))
                return refusal (*reason);

            return std::nullopt; });

        if (const auto* failure = std::get_if<Failure> (&copied))
            return *failure;

        copy = std::move (std::get<std::unique_ptr<StreamCopy>> (copied));
    }

    auto opened = AudioFileDecoder::open (std::make_unique<juce::FileInputStream> (copy != nullptr ? copy->file() : file));

    if (const auto* reason = std::get_if<juce::String> (&opened))
        return Failure { ExitCode::badInput, refusal (*reason) };

    auto decoder = std::move (std::get<std::unique_ptr<AudioFileDecoder>> (opened));

    if (! Quillmatch::isRecordingRate (decoder->sampleRate()))
        return Failure { ExitCode::badInput, "the " + name + Quillmatch::recordingRateRefusal (decoder->sampleRate()) };

    if (decoder->numChannels() > 2)
        return Failure { ExitCode::badInput, name + " has " + juce::String (decoder->numChannels()) + " channels; only mono and stereo files can be matched" };

    return std::unique_ptr<AudioInput> (new AudioInput (file, name, std::move (decoder), std::move (copy)));
}

AudioInput::AudioInput (const juce::File& file, const juce::String& role, std::unique_ptr<AudioFileDecoder> fileDecoder, std::unique_ptr<StreamCopy> streamCopy)
    : source (file), name (role), copy (std::move (streamCopy)), decoder (std::move (fileDecoder))
{
}

int AudioInput::read (juce::AudioBuffer<float>& buffer, juce::int64 start, int numSamples)
{
    const auto numRead = decoder->read (buffer, start, numSamples);

    // A block read again, or out of order, was heard already or out of turn.
    if (listener != nullptr && start == heardFrames)
    {
        listener (buffer, numRead);
        heardFrames += numRead;
    }

    return numRead;
}

juce::StringArray AudioInput::warnings() const
{
    juce::StringArray lines;
    const auto seconds = [this] (juce::int64 frames)
    { return juce::String (static_cast<double> (frames) / sampleRate(), 2) + " s"; };

    if (decoder->declaredLength() > length())
        lines.add ("the " + name + " is shorter than its header says: " + seconds (length()) + " of the " + seconds (decoder->declaredLength()) + " it declares were read");

    if (const auto nonFinite = decoder->nonFiniteSamples(); nonFinite > 0)
        lines.add ("the " + name + " holds " + juce::String (nonFinite) + (nonFinite == 1 ? " sample that is" : " samples that are")
                   + " not a number (NaN or infinite), taken as silence");

    return lines;
}
