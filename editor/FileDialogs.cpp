#include "editor/FileDialogs.h"

#include "files/NamedFile.h"

namespace FileDialogs
{
juce::File startFolder (const juce::String& rememberedPath)
{
    if (juce::File::isAbsolutePath (rememberedPath))
    {
        for (juce::File folder (rememberedPath);; folder = folder.getParentDirectory())
        {
            if (folder.isDirectory())
                return folder;

            if (folder.getParentDirectory() == folder)
                break;
        }
    }

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

juce::File withTypedExtension (const juce::File& chosen, const char* extension)
{
    if (chosen.getFileExtension().isNotEmpty())
        return chosen;

    return siblingFile (chosen, chosen.getFileName() + extension);
}
} // namespace FileDialogs
