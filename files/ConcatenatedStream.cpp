/*
 * Reads two streams end to end as one, keeping a single position that decides which of them serves
 * the next bytes.
 */
#include "files/ConcatenatedStream.h"

// Neither stream may be null: both are asked for their length at once.
ConcatenatedStream::ConcatenatedStream (std::unique_ptr<juce::InputStream> first, std::unique_ptr<juce::InputStream> second)
    : head (std::move (first)), tail (std::move (second)),
      headLength (head->getTotalLength()), tailLength (tail->getTotalLength())
{
    head->setPosition (0);
    tail->setPosition (0);
}

juce::int64 ConcatenatedStream::getTotalLength()
{
    return headLength + tailLength;
}

bool ConcatenatedStream::isExhausted()
{
    return position >= getTotalLength();
}

int ConcatenatedStream::read (void* destBuffer, int maxBytesToRead)
{
    auto* out = static_cast<char*> (destBuffer);
    auto done = 0;

    while (done < maxBytesToRead && ! isExhausted())
    {
        // Each pass stays within one stream: with a 100-byte head, 30 bytes from position 90 are
        // 10 from the head, then 20 from the tail.
        const auto inHead = position < headLength;
        auto& stream = inHead ? *head : *tail;
        const auto remaining = inHead ? headLength - position : getTotalLength() - position;
        const auto wanted = static_cast<int> (std::min<juce::int64> (maxBytesToRead - done, remaining));
        const auto got = stream.read (out + done, wanted);

        if (got <= 0)
            break;

        done += got;
        position += got;
    }

    return done;
}

juce::int64 ConcatenatedStream::getPosition()
{
    return position;
}

bool ConcatenatedStream::setPosition (juce::int64 newPosition)
{
    position = juce::jlimit<juce::int64> (0, getTotalLength(), newPosition);

    // The tail is rewound too, so that a read running past the head's end starts at the tail's
    // first byte.
    if (position < headLength)
        return head->setPosition (position) && tail->setPosition (0);

    return tail->setPosition (position - headLength);
}
