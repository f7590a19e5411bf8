#include "engine/TransformSize.h"
#include "files/IrWavFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    std::vector<float> spectrum;
    auto stream = std::make_unique<juce::MemoryInputStream> (data, size, false);
    const auto result = IrWavFile::readSpectrum (std::move (stream), "fuzz.wav", 48000, spectrum);

    if (result.outcome == IrWavFile::ImportOutcome::read && spectrum.size() != Quillmatch::fftHalf)
        __builtin_trap();

    return 0;
}
