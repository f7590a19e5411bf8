#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

namespace KnownEqRecovery
{
struct Audio
{
    double sampleRate = 0.0;
    int channels = 0;
    std::vector<double> samples; // interleaved

    size_t frames() const { return channels > 0 ? samples.size() / (size_t) channels : 0; }
};

// A 40 s excerpt from 20 s in, far enough from the start to miss an intro;
// a track that ends before that excerpt would is read whole.
Audio readExcerpt (const std::filesystem::path& path);

Audio readWhole (const std::filesystem::path& path);

// Float, so that a curve's boost above full scale reaches the matcher intact.
void writeFloatWav (const std::filesystem::path& path, const Audio& audio);
} // namespace KnownEqRecovery
