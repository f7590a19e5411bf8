#include "cli/FileIdentity.h"

#include <filesystem>

bool isSameFile (const juce::File& a, const juce::File& b)
{
    namespace fs = std::filesystem;
    const fs::path first (a.getFullPathName().toStdString());
    const fs::path second (b.getFullPathName().toStdString());
    std::error_code error;

    // Both exist: the same device and file number.
    if (fs::equivalent (first, second, error))
        return true;

    if (! error)
        return false;

    const auto resolvedFirst = fs::weakly_canonical (first, error);

    if (error)
        return a == b;

    const auto resolvedSecond = fs::weakly_canonical (second, error);
    return error ? a == b : resolvedFirst == resolvedSecond;
}
