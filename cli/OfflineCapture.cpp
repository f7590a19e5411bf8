#include "cli/OfflineCapture.h"

std::variant<Quillmatch::RecordingAnalysis, Failure> captureFile (const MatchCorrections& corrections, AudioInput& input, Quillmatch::Side side, Progress& progress)
{
    juce::int64 reported = 0;
    const auto analysed = Quillmatch::analyseRecording (
        corrections.core, corrections.listeners(), side, input.sampleRate(), input.numChannels(), input.length(),
        [&input] (juce::AudioBuffer<float>& buffer, juce::int64 start, int numFrames)
        { return input.read (buffer, start, numFrames); },
        [&progress, &reported] (juce::int64 done)
        {
            progress.advance (done - reported);
            reported = done;
            return true;
        });

    if (analysed.readFailed)
        return Failure { ExitCode::badInput, "cannot read the samples of " + input.file().getFullPathName() };

    return analysed;
}
