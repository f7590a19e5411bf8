#include "files/AudioFileDecoder.h"

#include <cstddef>
#include <cstdint>

// Any bytes as an audio file from outside: opened, then read to the end (or
// a bounded amount), in blocks and with a jump back, as the matcher reads.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto opened = AudioFileDecoder::open (std::make_unique<juce::MemoryInputStream> (data, size, false));
    auto* decoder = std::get_if<std::unique_ptr<AudioFileDecoder>> (&opened);

    if (decoder == nullptr)
        return 0;

    auto& file = **decoder;

    if (file.numChannels() > 8)
        return 0;

    constexpr int block = 4096;
    juce::AudioBuffer<float> buffer (file.numChannels(), block);
    const auto frames = std::min<juce::int64> (file.length(), 1 << 18);

    for (juce::int64 start = 0; start < frames; start += block)
        if (file.read (buffer, start, block) < block)
            break;

    file.read (buffer, 0, block);
    return 0;
}
