#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Two streams read one after the other as a single seekable stream.
class ConcatenatedStream : public juce::InputStream
{
public:
    ConcatenatedStream (std::unique_ptr<juce::InputStream> first, std::unique_ptr<juce::InputStream> second);

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

private:
    std::unique_ptr<juce::InputStream> head, tail;
    juce::int64 headLength, tailLength, position = 0;
};
