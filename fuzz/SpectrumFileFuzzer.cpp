#include "files/SpectrumFile.h"
#include "files/TextFileReading.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = textFromBytes (data, size);
    const auto contents = SpectrumFile::parse (text);

    if (contents.values.size() > static_cast<size_t> (size) + 1)
        __builtin_trap();

    return 0;
}
