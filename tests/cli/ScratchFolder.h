#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>
#include <stdlib.h>
#include <string>

// A fresh folder under the system's temporary folder for one test, removed
// with everything in it when the test ends. It is made with a name no other
// test program running at the same time can be given.
class ScratchFolder
{
public:
    ScratchFolder()
        : folder (makeFolder())
    {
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

private:
    static juce::File makeFolder()
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quillmatch-cli-test-XXXXXX").getFullPathName().toStdString();
        if (mkdtemp (pattern.data()) == nullptr)
            throw std::runtime_error ("no scratch folder could be made in the temporary folder");

        return juce::File (juce::String (pattern));
    }
};
