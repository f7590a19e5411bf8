#include "files/TextFileReading.h"

juce::String readTextFile (const juce::File& file, juce::int64 sizeLimit)
{
    if (! file.existsAsFile() || file.getSize() > sizeLimit)
        return {};

    return file.loadFileAsString();
}
