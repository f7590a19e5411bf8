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

    // A finer grid is there whole or not at all: 2 or 4 values behind each
    // of the 8192 lines.
    const auto fine = contents.fineValues.size();

    if (fine != 0 && (contents.values.size() != static_cast<size_t> (SpectrumFile::storedBins) || (fine != 2u * SpectrumFile::storedBins && fine != 4u * SpectrumFile::storedBins)))
        __builtin_trap();

    return 0;
}
