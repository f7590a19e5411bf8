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
