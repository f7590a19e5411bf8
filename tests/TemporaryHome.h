#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// Points HOME (and with it the application-data and documents folders) at a
// fresh temporary folder for the life of the test program, so tests never
// touch the real user's settings.
class TemporaryHome
{
public:
    TemporaryHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillmatch-home-XXXXXX").string();

        if (mkdtemp (pattern.data()) != nullptr)
        {
            path = pattern;
            setenv ("HOME", path.c_str(), 1);
        }
    }

    ~TemporaryHome()
    {
        if (! path.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all (path, ignored);
        }
    }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

    std::string path;
};
