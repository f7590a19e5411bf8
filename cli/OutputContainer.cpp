#include "cli/OutputContainer.h"

#include "files/NamedFile.h"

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
    return childFile (folder, source.getFileNameWithoutExtension() + (keeps ? source.getFileExtension() : juce::String (".wav")));
}
