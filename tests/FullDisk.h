#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// A folder on a disk that can be made full. As root it is a small tmpfs
// mounted for the test and filled to the last byte; otherwise it is a plain
// temporary folder and the writes run in a child process that may not grow
// any file (a file-size limit of zero), which fails them the same way.
class FullDisk
{
public:
    FullDisk();
    ~FullDisk();

    FullDisk (const FullDisk&) = delete;
    FullDisk& operator= (const FullDisk&) = delete;

    const juce::File& folder() const noexcept { return root; }
    bool isTmpfs() const noexcept { return mounted; }

    // Runs write while no byte more fits and returns what it returned. Files
    // the caller put in the folder before stay as they are.
    bool whileFull (const std::function<bool()>& write);

    // Runs write in a child process that may not grow any file past the
    // given size (some room, not enough: a short write) and returns what it
    // returned.
    static bool withRoomFor (juce::int64 bytes, const std::function<bool()>& write);

    // The names in the folder (hidden ones too), sorted.
    juce::StringArray names() const;

private:
    juce::File root;
    bool mounted = false;
};
