#include "engine/ReferencePlayer.h"

#include <algorithm>
#include <cmath>

namespace Quillmatch
{
namespace
{
// The farthest the reference is brought up or down to the output's
// loudness: a silent sidechain is not made audible.
constexpr double largestGain = 16.0;
} // namespace

ReferencePlayer::ReferencePlayer() = default;
ReferencePlayer::~ReferencePlayer() = default;

void ReferencePlayer::open()
{
    if (ownedStorage != nullptr)
        return;

    // Made without zeroing: only what was written is ever read.
    ownedStorage = std::make_unique_for_overwrite<Storage>();
    storage.store (ownedStorage.get(), std::memory_order_release);
}

void ReferencePlayer::setSampleRate (double sampleRate)
{
    const auto before = curve.length();
    curve.setSampleRate (sampleRate);
    position = static_cast<int> ((static_cast<std::int64_t> (position) * curve.length() + before / 2) / before);
    outputLoudness.setSampleRate (sampleRate);
    referenceLoudness.setSampleRate (sampleRate);
}

void ReferencePlayer::reset() noexcept
{
    if (auto* stored = storage.load (std::memory_order_acquire))
    {
        auto& zeros = stored->left;
        std::fill (zeros.begin(), zeros.end(), 0.0f);

        for (int written = 0; written < InputHistory::capacity; written += static_cast<int> (zeros.size()))
            stored->history.write (zeros.data(), zeros.data(), static_cast<int> (zeros.size()));
    }

    outputLoudness.reset();
    referenceLoudness.reset();
    position = step > 0 ? curve.length() : (step < 0 ? 0 : position);
    step = 0;
}

void ReferencePlayer::takeReference (const float* left, const float* right, int numSamples) noexcept
{
    if (auto* stored = storage.load (std::memory_order_acquire))
        stored->history.write (left, right != nullptr ? right : left, numSamples);
}

// The reference of the output's slice, as late as asked and laid out as the
// output is: a mono output hears both of its channels.
void ReferencePlayer::readReference (std::uint64_t from, int numSamples, bool monoOutput, int delay) noexcept
{
    auto& stored = *storage.load (std::memory_order_acquire);
    const auto late = static_cast<std::uint64_t> (std::max (delay, 0));
    const auto silent = from < late ? static_cast<int> (std::min<std::uint64_t> (late - from, static_cast<std::uint64_t> (numSamples))) : 0;
    const auto start = from + static_cast<std::uint64_t> (silent) - late;

    for (int channel = 0; channel < 2; ++channel)
    {
        auto* destination = (channel == 0 ? stored.left : stored.right).data();
        std::fill_n (destination, silent, 0.0f);

        for (int done = silent; done < numSamples;)
        {
            int count = 0;
            const auto* samples = stored.history.span (channel, start + static_cast<std::uint64_t> (done - silent), numSamples - done, count);
            std::copy_n (samples, count, destination + done);
            done += count;
        }
    }

    if (monoOutput)
        for (int i = 0; i < numSamples; ++i)
            stored.left[static_cast<size_t> (i)] = 0.5f * (stored.left[static_cast<size_t> (i)] + stored.right[static_cast<size_t> (i)]);
}

void ReferencePlayer::process (float* left, float* right, int numSamples, bool hear, int delay) noexcept
{
    auto* stored = storage.load (std::memory_order_acquire);

    if (stored == nullptr || numSamples <= 0)
        return;

    const auto from = stored->history.end() - static_cast<std::uint64_t> (numSamples);
    readReference (from, numSamples, right == nullptr, delay);

    outputLoudness.add (left, right, numSamples);
    referenceLoudness.add (stored->left.data(), right != nullptr ? stored->right.data() : nullptr, numSamples);

    // The reference's gain to the output's loudness, once both are known;
    // it moves over the slice, so a change never steps.
    const auto outputPower = outputLoudness.meanPower();
    const auto referencePower = referenceLoudness.meanPower();
    const auto before = gain;

    if (outputPower > 0.0 && referencePower > 0.0)
        gain = static_cast<float> (std::clamp (std::sqrt (outputPower / referencePower), 1.0 / largestGain, largestGain));

    const auto length = curve.length();
    position = std::min (position, length);

    if (step == 0)
        step = hear && position < length ? 1 : (! hear && position > 0 ? -1 : 0);

    if (position == 0 && step == 0)
        return;

    const float* references[] = { stored->left.data(), stored->right.data() };
    float* outputs[] = { left, right };

    for (size_t channel = 0; channel < 2; ++channel)
    {
        auto* output = outputs[channel];

        if (output == nullptr)
            continue;

        const auto* reference = references[channel];

        for (int i = 0, p = position; i < numSamples; ++i)
        {
            p = std::clamp (p + step, 0, length);
            const auto x = curve[p];
            const auto g = before + (gain - before) * static_cast<float> (i + 1) / static_cast<float> (numSamples);
            output[i] = (1.0f - x) * output[i] + x * g * reference[i];
        }
    }

    position = std::clamp (position + step * numSamples, 0, length);

    if (position == 0 || position == length)
        step = 0;
}

} // namespace Quillmatch
