#include "files/NamedFile.h"

juce::File childFile (const juce::File& folder, const juce::String& name)
{
    const auto path = folder.getFullPathName();
    return juce::File (path.endsWithChar ('/') ? path + name : path + "/" + name);
}

juce::File siblingFile (const juce::File& file, const juce::String& name)
{
    return childFile (file.getParentDirectory(), name);
}
