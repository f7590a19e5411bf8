#pragma once

#include <memory>
#include <ostream>

// The decoding libraries write notes of their own to the process's standard
// error (mpg123's "Warning: Xing stream size off..."), which would land in
// the middle of the progress bar and say nothing the matcher's own warnings
// do not. While one of these lives, standard error goes nowhere, and err()
// writes to where it went before.
class QuietLibraries
{
public:
    QuietLibraries();
    ~QuietLibraries();

    QuietLibraries (const QuietLibraries&) = delete;
    QuietLibraries& operator= (const QuietLibraries&) = delete;

    std::ostream& err() noexcept { return *stream; }

private:
    class DescriptorBuffer;

    int saved = -1;
    std::unique_ptr<DescriptorBuffer> buffer;
    std::unique_ptr<std::ostream> stream;
};
