#include "cli/PathArgument.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
std::string joined (const std::string& folder, const std::string& name)
{
    auto path = folder;

    if (path.empty() || path.back() != '/')
        path += '/';

    path += name;
    return path;
}

// The path with every link and ".." resolved where its folders exist, and
// the names of those that do not yet appended as given; or the error that
// stopped the kernel (a name that is not a folder, a loop of links, no
// permission, or a ".." past a folder that does not exist: ENOENT).
std::variant<std::string, int> kernelPath (std::string absolute)
{
    std::vector<std::string> missing;

    for (;;)
    {
        if (auto* resolved = realpath (absolute.c_str(), nullptr))
        {
            std::string path (resolved);
            std::free (resolved);

            for (auto name = missing.rbegin(); name != missing.rend(); ++name)
                path = joined (path, *name);

            return path;
        }

        if (errno != ENOENT)
            return errno;

        const auto slash = absolute.find_last_of ('/');
        const auto last = absolute.substr (slash + 1);
        absolute = slash == 0 ? std::string ("/") : absolute.substr (0, slash);

        if (last == "..")
            return ENOENT;

        if (! last.empty() && last != ".")
            missing.push_back (last);
    }
}

int sequenceLength (unsigned char lead)
{
    if (lead < 0x80)
        return 1;

    if (lead >= 0xc2 && lead <= 0xdf)
        return 2;

    if (lead >= 0xe0 && lead <= 0xef)
        return 3;

    if (lead >= 0xf0 && lead <= 0xf4)
        return 4;

    return 0;
}
} // namespace

std::optional<size_t> firstNonUtf8Byte (const char* text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);

    for (size_t i = 0; bytes[i] != 0;)
    {
        const auto length = sequenceLength (bytes[i]);

        if (length == 0)
            return i;

        unsigned long code = length == 1 ? bytes[i] : bytes[i] & (0x7fu >> length);

        for (int k = 1; k < length; ++k)
        {
            if ((bytes[i + static_cast<size_t> (k)] & 0xc0) != 0x80)
                return i;

            code = (code << 6) | (bytes[i + static_cast<size_t> (k)] & 0x3fu);
        }

        const auto overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);

        if (overlong || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff)
            return i;

        i += static_cast<size_t> (length);
    }

    return std::nullopt;
}

juce::String showBytes (const char* text)
{
    juce::String shown;

    for (const auto* byte = reinterpret_cast<const unsigned char*> (text); *byte != 0; ++byte)
    {
        if (*byte >= 0x20 && *byte < 0x7f)
            shown << juce::String::charToString (static_cast<juce::juce_wchar> (*byte));
        else
            shown << "\\x" << juce::String::toHexString (static_cast<int> (*byte)).toUpperCase().paddedLeft ('0', 2);
    }

    return shown;
}

std::variant<juce::File, juce::String> resolvePathArgument (const juce::String& argument, const juce::File& workingFolder)
{
    std::string absolute = argument.toStdString();

    if (! argument.startsWithChar ('/'))
    {
        if (workingFolder == juce::File())
            return argument + ": the working folder has no name the matcher can show (it was removed, or its name is not UTF-8); give the full path";

        absolute = argument.isEmpty() ? workingFolder.getFullPathName().toStdString() : joined (workingFolder.getFullPathName().toStdString(), argument.toStdString());
    }

    const auto slash = absolute.find_last_of ('/');
    const auto last = absolute.substr (slash + 1);
    const auto keepsLast = ! last.empty() && last != "." && last != "..";
    const auto resolved = kernelPath (keepsLast ? (slash == 0 ? std::string ("/") : absolute.substr (0, slash)) : absolute);

    if (const auto* error = std::get_if<int> (&resolved))
        return argument + (*error == ENOENT ? juce::String (": no such folder (a \"..\" follows a folder that does not exist)") : ": " + juce::String (std::strerror (*error)));

    const auto* folder = &std::get<std::string> (resolved);

    if (const auto bad = firstNonUtf8Byte (folder->c_str()))
        return argument + ": its folder " + showBytes (folder->c_str()) + " has a name that is not UTF-8 (byte " + juce::String (*bad + 1)
               + "); the matcher names files in UTF-8";

    if (! keepsLast)
        return juce::File (juce::String::fromUTF8 (folder->c_str()));

    return juce::File (juce::String::fromUTF8 (joined (*folder, last).c_str()));
}
