/*
 * Points the standard error descriptor at /dev/null for the object's lifetime and keeps a
 * duplicate of the old one, which err() writes to through a small stream. Switching the descriptor
 * itself also silences C code, which replacing a C++ stream's buffer would not.
 */
#include "cli/QuietLibraries.h"

#include <cstdio>
#include <fcntl.h>
#include <streambuf>
#include <unistd.h>

// Writes straight to a file descriptor, unbuffered, so each message reaches
// the terminal when it is written.
class QuietLibraries::DescriptorBuffer : public std::streambuf
{
public:
    explicit DescriptorBuffer (int descriptor) : fd (descriptor) {}

protected:
    int_type overflow (int_type character) override
    {
        // An eof argument means there is no character to write. not_eof reports success, since
        // returning eof would signal a failure.
        if (traits_type::eq_int_type (character, traits_type::eof()))
            return traits_type::not_eof (character);

        const auto byte = traits_type::to_char_type (character);
        return xsputn (&byte, 1) == 1 ? character : traits_type::eof();
    }

    std::streamsize xsputn (const char* text, std::streamsize count) override
    {
        std::streamsize written = 0;

        while (written < count)
        {
            // write may take fewer bytes than asked, so the rest is offered again: if 60 of 100 go
            // out, the next call sends 40 from text + 60.
            const auto result = ::write (fd, text + written, static_cast<size_t> (count - written));

            if (result <= 0)
                break;

            written += result;
        }

        return written;
    }

private:
    int fd;
};

QuietLibraries::QuietLibraries()
{
    // Text already buffered belongs to the old destination, so it goes out before the switch.
    std::fflush (stderr);
    saved = ::dup (STDERR_FILENO);
    const auto nowhere = ::open ("/dev/null", O_WRONLY);

    if (saved >= 0 && nowhere >= 0)
        ::dup2 (nowhere, STDERR_FILENO);

    if (nowhere >= 0)
        ::close (nowhere);

    // Without a duplicate, standard error was not redirected and err() writes to it directly.
    buffer = std::make_unique<DescriptorBuffer> (saved >= 0 ? saved : STDERR_FILENO);
    stream = std::make_unique<std::ostream> (buffer.get());
}

QuietLibraries::~QuietLibraries()
{
    stream->flush();
    // Text the libraries left buffered has to drain into /dev/null before the old descriptor
    // returns, or it would show up after all.
    std::fflush (stderr);

    if (saved >= 0)
    {
        ::dup2 (saved, STDERR_FILENO);
        ::close (saved);
    }
}
