#pragma once

#include <juce_core/juce_core.h>

// A fresh folder under the system's temporary folder for one test, removed
// with everything in it when the test ends.
class ScratchFolder
{
public:
    ScratchFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quillmatch-cli-test", {}, false))
    {
        folder.createDirectory();
    }

    ~ScratchFolder() { folder.deleteRecursively(); }

    ScratchFolder (const ScratchFolder&) = delete;
    ScratchFolder& operator= (const ScratchFolder&) = delete;

    // The name (with folders, if any) is inside the folder whatever it begins
    // with: the framework's getChildFile would take "~x" for a home folder.
    juce::File operator[] (const juce::String& name) const { return juce::File (folder.getFullPathName() + "/" + name); }
    juce::String path (const juce::String& name) const { return (*this)[name].getFullPathName(); }

    // Every name in the folder, hidden files included.
    juce::StringArray names() const
    {
        juce::StringArray result;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            result.add (entry.getFile().getFileName());

        result.sort (false);
        return result;
    }

    const juce::File folder;
};
