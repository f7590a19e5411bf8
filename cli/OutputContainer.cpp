#include "cli/OutputContainer.h"

std::optional<OutputContainer> containerForFile (const juce::File& file)
{
    const auto extension = file.getFileExtension().toLowerCase();

    if (extension == ".wav")
        return OutputContainer::wav;

    if (extension == ".flac")
        return OutputContainer::flac;

    if (extension == ".aiff" || extension == ".aif")
        return OutputContainer::aiff;

    return std::nullopt;
}

juce::File batchOutputFor (const juce::File& folder, const juce::File& source)
{
    const auto keeps = containerForFile (source).has_value();
    return folder.getChildFile (source.getFileNameWithoutExtension() + (keeps ? source.getFileExtension() : juce::String (".wav")));
}
